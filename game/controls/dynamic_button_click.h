// DynamicButtonClick: the control dispatcher on "ButtonHandler". Every UI button calls
// Click(control) with its own object name; a short press sequence gives the feedback (on and
// off sprites, click, lock) and then runs the action the name selects. The controls are one
// table (dynamic_button_click.cpp): name, feedback, click sound, stored waits, action. The
// dispatcher is also the scene's loading screen (LoadingScreen) and holds the camera rig.
//
// Sections: fields; the press; fire-mode selector and trigger operations; registration.
#pragma once

#include "engine/core/ref.h"
#include "engine/sequence/sequence.h"
#include "game/state/loading_screen.h"
#include "game/state/stage_rig.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
class Sprite;
class TypeRegistry;
} // namespace engine

namespace game {

class GunHandler;
struct WeaponRow;

/// The control dispatcher, a loading screen, and the holder of the camera rig.
class DynamicButtonClick : public LoadingScreen, public StageRig {
public:
    // --- fields: the stand and the camera rig come from StageRig ---

    /// The rack on "Gorlin", found anew on every call; null (one error line) when missing.
    static GunHandler* GunHandle();

    /// A gun picked on the stand: its weapon button's action, without the button's feedback.
    void ChooseGunOnStand(int rackIndex) override;

    // --- the press ---
    /// Bound to every UI button with its own name: starts SwitchScreen(control); returns at once.
    void Click(std::string control);
    /// The press sequence: feedback, two waits of 0 s (a frame each), the action.
    engine::Sequence SwitchScreen(std::string control);

    // --- fire-mode selector and trigger, bindable by name ---
    /// Advances the fire mode shown on `control` (FireModeSelector::UpdateGunAttributes).
    void UpdateGunAttributes(std::string control);
    /// The fire trigger (FireModeSelector::Fire1).
    void Fire1();
    /// Fire() on the active object tagged "Player" (FireModeSelector::FireTagged).
    void Fire();

    // --- the design's no-op operations and never-read fields, kept for the scenes that name
    // them: the trigger is ButtonHandler's, and both press waits are 0 s ---
    /// No effect (the fire control's hold is ButtonHandler::TriggerHeld).
    void OnPointerDown() {}
    /// No effect.
    void OnPointerUp() {}
    /// No effect.
    void Shoot() {}
    /// No effect.
    void WeaponSwitch() {}
    /// Read by nothing.
    float time = 0.0f;
    /// Stored by each press (its control's pair); no wait reads them: both waits are 0 s.
    float delayAnimation = 0.5f;
    float delayAction = 0.5f;

    static void Register(engine::TypeRegistry& registry);

    /// What one press hands its action.
    struct Press {
        std::string_view control;
        engine::SceneObject* button;
        const std::shared_ptr<const engine::Sprite>& on;
        const std::shared_ptr<const engine::Sprite>& off;
    };

private:
    // The actions of the control table.
    void ToggleVibration(const Press& press);
    void ToggleShellNoise(const Press& press);
    void GoBack(const Press& press);
    void OpenSettings(const Press& press);
    void OpenWeaponry(const Press& press);
    void OpenStore(const Press& press);
    void OpenExit(const Press& press);
    void Quit(const Press& press);
    void CloseExit(const Press& press);
    void SelectShown(const Press& press);
    void StepFireMode(const Press& press);
    void ReloadGun(const Press& press);
    void PullTrigger(const Press& press);
    void SwitchGun(const Press& press);
    void SelectWeapon(const Press& press);

    /// The holder of the guns, or null after one error line.
    engine::SceneObject* Holder();
    /// After next or previous: the current mode when the shown gun allows it, else the gun's
    /// start mode from the weapon table (label and flags).
    void KeepAllowedMode(engine::SceneObject* hud);

    struct Control;
    static const Control* FindControl(std::string_view name);
};

} // namespace game
