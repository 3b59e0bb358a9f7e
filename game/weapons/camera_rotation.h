// CameraRotation: turns the scene's main camera with the on-screen joystick's two axes, within a
// pitch limit about the camera's rest pose, and puts the view back at every gun selection.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>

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
    /// How far the pitch may leave the rest pose, degrees each way; the heading is free.
    static constexpr float kPitchLimit = 60.0f;

    /// Every frame: adds (Vertical, Horizontal) × 50 × frame time to the camera's pitch and
    /// heading offsets from its rest pose, the pitch kept within ±kPitchLimit. A new gun (the
    /// rack's index changed) or a new screen puts every camera back to its rest pose first.
    void Update() override;
    /// Puts every camera this component has turned back to its rest pose.
    void ResetView();

    /// Registers "CameraRotation".
    static void Register(engine::TypeRegistry& registry);

private:
    // One camera of the rig: its rest angles (the pose it had when first seen, or when other
    // code last turned it) and the offsets the joystick added.
    struct View {
        engine::Ref<engine::Camera> camera;
        glm::vec3 restEuler{0.0f};
        glm::vec2 offset{0.0f}; // pitch, heading (degrees)
        glm::quat written{1.0f, 0.0f, 0.0f, 0.0f};
    };
    static constexpr int kViews = 8;

    View* ViewOf(engine::Camera& camera);

    std::array<View, kViews> views_{};
    int viewCount_ = 0;
    int seenGun_ = -1;
    std::string seenScreen_;
    engine::ReportOnce reportedMissing_; // until both turn up again
};

} // namespace game
