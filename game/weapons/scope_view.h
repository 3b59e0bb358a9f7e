// ScopeView: looking through a sniper rifle's scope. The HUD's scope control shows while the
// current gun carries a Scope; a tap narrows the main camera's field of view by the scope's
// magnification, turns it onto the gun's line of fire and shows the reticle (the lens's dark
// surround and the crosshair, UI images on the scope's own canvas); another tap, another gun or
// leaving the HUD opens the view again. While scoped the joystick turns the view at
// GameStatus::ScopeSensitivity (CameraRotation), the stand stays still, and a shot flies from the
// muzzle to the point under the reticle's centre (AimPoint).
//
// Sections: settings (scene fields); operations; asked by the camera and the gun; private.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "engine/core/screen.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Camera;
class SceneObject;
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// Put on the root "ScopeCanvas" (a canvas drawn under the HUD's).
class ScopeView : public engine::Behaviour {
public:
    // --- settings ---
    /// The HUD's scope control ("Texture/ScopeButtonOn" while scoped, "…Off" otherwise); kept
    /// beside the fire control, on its side of the screen.
    engine::ObjectRef button;
    /// The HUD's fire control the scope control sits beside.
    engine::ObjectRef fireControl;
    /// The reticle's panel (shown while scoped) and its lens image, a square centred on the
    /// screen and sized so that the lens's clear disc is as large as fits in the safe area.
    engine::ObjectRef overlay;
    engine::ObjectRef lens;
    /// The clear disc's diameter as a fraction of the lens sprite's side.
    float lensDisc = 0.35f;
    /// Gap between the scope control and the fire control, reference units.
    float controlGap = 20.0f;

    // --- operations ---
    /// The scope control's click: looks through the scope, or stops.
    void Toggle();
    /// Every frame: shows the control for a scoped gun on the HUD, leaves the scope when the gun
    /// or the screen changes, keeps the narrowed view on the main camera and lays the lens out.
    void Update() override;
    /// Switched off (its scene goes): the view opens again.
    void OnDisable() override;

    // --- asked by the camera and the gun ---
    /// True while looking through the scope.
    bool Scoped() const { return scoped_; }
    /// The ScopeView on the active "ScopeCanvas" of `world`, or null.
    static ScopeView* Find(engine::World& world);
    /// True while `world`'s scope is in use.
    static bool Scoped(engine::World& world);
    /// While scoped: the world point under the reticle's centre (the first thing the main
    /// camera's ray through it meets, else the ray's end at `maxDistance`); false otherwise.
    bool AimPoint(float maxDistance, glm::vec3& out);
    /// The reticle's centre on the screen, pixels (origin bottom left).
    glm::vec2 ReticleCentre();
    /// The narrowed field of view for an open one of `fieldOfView` degrees and `magnification`.
    static float ScopedFieldOfView(float fieldOfView, float magnification);

    static void Register(engine::TypeRegistry& registry);

private:
    void Enter(float magnification);
    void Leave();
    void ShowControl(bool shown);
    void ShowSprite();
    void PlaceControl();
    void LayOutLens();
    float CurrentMagnification(bool& found);
    // Where the current gun's line of fire meets something (or its end); false without a gun.
    bool LineOfFire(glm::vec3& out);

    static constexpr float kLineOfFireReach = 200.0f;

    bool scoped_ = false;
    float magnification_ = 1.0f;
    int gun_ = -1;
    engine::Ref<engine::Camera> camera_; // the camera narrowed, with its open field of view
    float openFov_ = 60.0f;
    glm::quat openRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    int controlShown_ = -1;
    glm::vec4 placedFire_{0.0f}; // the fire control's anchor x, pivot x, position x and y
    engine::Screen laidOutFor_{0, 0};
    glm::vec4 laidOutSafe_{0.0f};
    engine::ReportOnce report_;
};

} // namespace game
