// Rect: an axis-aligned rectangle in screen pixels (origin bottom left, y up).
#pragma once

#include <glm/glm.hpp>

namespace engine {

/// A rectangle by its lower-left corner and size, in screen pixels.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    /// The lower-left corner.
    glm::vec2 min() const { return {x, y}; }
    /// The upper-right corner.
    glm::vec2 max() const { return {x + width, y + height}; }
    /// The middle point.
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when `p` lies inside or on the edge.
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
