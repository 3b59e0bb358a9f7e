// Rotator: the stage's turntable. Turns its object about its own vertical axis at a fixed rate
// until the control dispatcher disables it when a gun is chosen.
#pragma once

#include "engine/core/component.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {
class TypeRegistry;
}

namespace game {

/// Turns its object's local yaw by `yaw` degrees per second of scaled time.
class Rotator : public engine::Behaviour {
public:
    /// Turning rate about the local vertical axis, degrees per second (negative: the other way).
    float yaw = 40.0f;
    /// When stopped (disabled), turn back to the pose it had when created instead of staying
    /// where it reached: a stand that turned behind the menus aims its gun at the range again
    /// once a gun is chosen. Off by default.
    bool faceRestWhenStopped = false;

    /// Remembers the rest pose.
    void Awake() override;
    /// Every frame while enabled: advances the local Euler y angle by `yaw` × frame time.
    void Update() override;
    /// When stopped (disabled, not merely hidden): with `faceRestWhenStopped` back to the rest
    /// pose; either way that pose is where each gun chosen later starts.
    void OnDisable() override;
    /// Once stopped: back to the pose it stopped in, undoing what the rotate controls and the
    /// joystick turned since (a newly chosen gun faces the board); nothing while it still turns.
    void ReturnToStopPose();

    /// Registers "Rotator" with its field.
    static void Register(engine::TypeRegistry& registry);

private:
    [[maybe_unused]] float radius = 0.0f; // kept from the authored component; nothing uses it
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat stopPose_{1.0f, 0.0f, 0.0f, 0.0f};
    bool stopped_ = false;
};

} // namespace game
