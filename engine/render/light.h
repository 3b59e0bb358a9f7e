// Light: a directional light (the scene's sun) and the ambient light of the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/field_types.h"

namespace engine {

class TypeRegistry;

/// Light shining along its object's +Z. The first active, enabled light lights the scene and
/// gives its ambient colour; with none, lit materials get a soft default light from above.
class Light : public Behaviour {
public:
    /// Colour of the light (sRGB).
    Color color{1.0f, 0.96f, 0.84f, 1.0f};
    /// Multiplier on the colour.
    float intensity = 1.0f;
    /// Light that reaches every surface (sRGB), added to the directional part.
    Color ambientColor{0.21f, 0.23f, 0.26f, 1.0f};

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
