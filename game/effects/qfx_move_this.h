// QFX_moveThis: constant-velocity drift of an effect (smoke rising, sparks flying).
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Moves its object every frame by the velocity times the frame time.
class QFX_moveThis : public engine::Behaviour {
public:
    /// Velocity along x, y, z in units per second.
    float translationSpeedX = 0.0f;
    float translationSpeedY = 1.0f;
    float translationSpeedZ = 0.0f;
    /// The velocity is in the object's own axes (true) or world axes (false).
    bool local = true;

    /// Moves by velocity × scaled frame time; called every frame.
    void Update() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
