// Field types: the small value types components hold as editable fields (a colour, a template
// reference). Kept apart from the codecs so that a component header does not pull in the JSON
// reader and the scene graph.
#pragma once

#include <string>

namespace engine {

class ObjectTemplate;

/// A colour as linear RGBA floats; read from [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

/// A reference to a template by name.
struct TemplateRef {
    const ObjectTemplate* recipe = nullptr;
    std::string name;
    /// True when it names a loaded template.
    explicit operator bool() const { return recipe != nullptr; }
};

} // namespace engine
