// CameraRotation: turns the scene's main camera with the on-screen joystick's two axes, within
// the limits of the camera's ViewLimits about its rest pose, and puts the view back at every gun
// selection. ViewLimits: how far one camera may be turned, set per rig camera in the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>
#include <utility>

namespace engine {
class Camera;
class TypeRegistry;
} // namespace engine

namespace game {

/// How far the joystick may turn the camera on this object from its rest pose, in degrees each
/// way. The rig's cameras carry the ranges that keep the gun and the board in view
/// (docs/weapon-stage.md); a camera without a ViewLimits turns within the defaults.
class ViewLimits : public engine::Component {
public:
    static constexpr glm::vec2 kDefaultPitch{-60.0f, 60.0f};
    static constexpr glm::vec2 kDefaultHeading{-180.0f, 180.0f};

    /// Lowest and highest pitch offset, about the camera's local x (positive looks down).
    glm::vec2 pitch = kDefaultPitch;
    /// Lowest and highest heading offset, about the vertical axis (positive turns right).
    glm::vec2 heading = kDefaultHeading;

    /// Both ranges, lowest first: one written backwards is read so, with one error line the
    /// first time.
    std::pair<glm::vec2, glm::vec2> Ordered();

    /// Registers "ViewLimits".
    static void Register(engine::TypeRegistry& registry);

private:
    bool reportedBackwards_ = false;
};

/// Turns the main camera: "Vertical" about its local x, "Horizontal" about its vertical axis.
class CameraRotation : public engine::Behaviour {
public:
    /// Turning rate at full deflection, degrees per second.
    static constexpr float kTurnRate = 50.0f;

    /// Every frame on a play screen (InPlayScreen): adds (Vertical, Horizontal) × 50 × frame
    /// time to the camera's pitch and heading offsets from its rest pose, each kept within the
    /// camera's ViewLimits; through a scope (ScopeView) the rate is 50 × GameStatus::
    /// ScopeSensitivity, and during a shot's replay nothing turns. A new gun (the rack's index
    /// changed) or a new screen puts every camera back to its rest pose first. In the menus the
    /// camera is not turned.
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
