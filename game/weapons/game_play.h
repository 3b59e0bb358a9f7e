// GamePlay: the weapon stage's picker. A touch on a menu screen or a pointer press picks the gun
// under it (a press a UI control takes, or one on anything but a gun, picks nothing). A rack's
// gun picked from the menus is chosen as its weapon button chooses it; a pointer pick also hands
// over to the play camera and shows the HUD. The gun picked last is drawn to
// Constant::WeaponPlayPosition every frame. With a selection camera set, the menus are seen
// through it and play through the camera rig.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "engine/render/camera.h"

#include <glm/glm.hpp>

namespace engine {
class TypeRegistry;
class Input;
class SceneObject;
} // namespace engine

namespace game {

/// The stage picker and the approach of the picked gun.
class GamePlay : public engine::Behaviour {
public:
    /// The play camera; its object is activated by a pointer pick.
    engine::Ref<engine::Camera> MainCamera;
    /// The selection camera; its object is deactivated by a pointer pick.
    engine::Ref<engine::Camera> SelectCamara;
    /// The object picked last; drawn towards the play position while it exists.
    engine::ObjectRef selectedWeapon;

    /// Speed at which the picked object approaches the play position, units per second.
    static constexpr float kApproachSpeed = 112.0f;
    /// Longest ray of the touch pick (through the touch), world units.
    static constexpr float kTouchPickDistance = 1000.0f;

    /// Every frame: the touch pick (selection screen only), the pointer pick, the approach.
    void Update() override;

    /// Registers "GamePlay" with its fields.
    static void Register(engine::TypeRegistry& registry);

private:
    void TouchPick(const engine::Input& input);
    void PointerPick(const engine::Input& input);
    void Approach();
    engine::Camera* SceneCamera();
    // The ray's first collider (pick volumes included); `gun` is the gun it belongs to or null.
    bool CastForGun(const glm::vec3& origin, const glm::vec3& direction, float length,
                    engine::SceneObject*& gun);
    // True when a UI graphic takes a press at `screenPos`.
    bool TakenByUi(glm::vec2 screenPos);
    // Menus through the selection camera, play through the rig's one camera.
    void FollowScreen();
    // A rack's gun picked from the menus: the dispatcher chooses it as its weapon button does;
    // false (nothing done) for any other object or without a rack and a dispatcher.
    bool ChooseOnStand(engine::SceneObject& gun);

    enum class Missing : std::uint8_t { Input, Camera };
    engine::ReportOnce reported_; // until the piece turns up again
};

} // namespace game
