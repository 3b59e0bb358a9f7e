// Rotator: the stage's turntable. Turns its object about its own vertical axis at a fixed rate
// until the control dispatcher disables it when a gun is chosen.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Turns its object's local yaw by `yaw` degrees per second of scaled time.
class Rotator : public engine::Behaviour {
public:
    /// Turning rate about the local vertical axis, degrees per second (negative: the other way).
    float yaw = 40.0f;

    /// Every frame while enabled: advances the local Euler y angle by `yaw` × frame time.
    void Update() override;

    /// Registers "Rotator" with its field.
    static void Register(engine::TypeRegistry& registry);

private:
    [[maybe_unused]] float radius = 0.0f; // kept from the authored component; nothing uses it
};

} // namespace game
