// RawImage: a texture drawn in a UI rectangle with a chosen part of it (UV rectangle).
#pragma once

#include "engine/image/sprite.h"
#include "engine/ui/graphic.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

/// A texture (any sprite) over its rectangle, no fill or slicing.
class RawImage : public Graphic {
public:
    /// What it draws; null draws the colour alone.
    std::shared_ptr<const Sprite> texture;
    /// The part of the texture shown: x, y, width, height as fractions (0, 0 is bottom left).
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
