// QFX_randomRotation: gives an effect a random orientation once, so repeats do not look alike.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Turns its object once, on the first frame, by random angles about its own axes.
class QFX_randomRotation : public engine::Behaviour {
public:
    /// Largest turn about the own x axis, degrees, either way.
    float rotationMaxX = 0.0f;
    /// Largest turn about the own y axis, degrees, either way.
    float rotationMaxY = 360.0f;
    /// Largest turn about the own z axis, degrees, either way.
    float rotationMaxZ = 0.0f;

    /// Draws x, y, z (in that order) from the shared generator and turns; called once.
    void Start() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
