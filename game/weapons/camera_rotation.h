// CameraRotation: turns the scene's main camera with the on-screen joystick's two axes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Camera;
class TypeRegistry;
} // namespace engine

namespace game {

/// Turns the main camera: "Vertical" about its local x, "Horizontal" about its vertical axis.
class CameraRotation : public engine::Behaviour {
public:
    /// Turning rate at full deflection, degrees per second.
    static constexpr float kTurnRate = 50.0f;

    /// Every frame: adds (Vertical, Horizontal) × 50 × frame time to the camera's local x and y
    /// Euler angles, without limits.
    void Update() override;

    /// Registers "CameraRotation".
    static void Register(engine::TypeRegistry& registry);

private:
    // The angles last written and the rotation they gave: reading angles back from a rotation
    // folds the pitch at ±90°, which would hold the camera there.
    engine::Ref<engine::Camera> hintCamera_;
    glm::vec3 hintEuler_{0.0f};
    glm::quat hintRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool reportedMissing_ = false;
};

} // namespace game
