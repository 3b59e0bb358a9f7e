// DynamicButtonClick: the control dispatcher on "ButtonHandler". Every UI button calls
// Click(control) with its own object name; a short press sequence gives the feedback (on and
// off sprites, click, lock) and then runs the action the name selects. It also drives the
// loading screen and holds the camera rig.
//
// Sections: fields; the press; actions; loading screen; registration.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/sequence/sequence.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class TypeRegistry;
struct AsyncSceneLoad;
class Sprite;
} // namespace engine

namespace game {

class GunHandler;
struct WeaponRow;

/// The control dispatcher, the loading screen's driver and the holder of the camera rig.
class DynamicButtonClick : public engine::Behaviour {
public:
    // --- fields ---
    /// The background load of the gameplay scene, once started.
    std::shared_ptr<engine::AsyncSceneLoad> async;
    /// True once this component started the load; never reset.
    bool loadStarted = false;
    /// Unused.
    float time = 0.0f;
    /// Loading bar progress, 0 to 100; never reset.
    float percentage = 0.0f;
    /// Set while the fire control is held (no reader).
    bool machine = false;
    /// Stored by presses (their pair per control); no wait reads it: both waits are 0 s.
    float delayAnimation = 0.5f;
    /// Stored with `delayAnimation`; no wait reads it.
    float delayAction = 0.5f;
    /// The turntable object holding the guns (carries a Rotator).
    engine::ObjectRef GunHolder;
    /// Camera set-ups of the rig, switched by the gun's distance.
    engine::ObjectRef CloseCamera;
    engine::ObjectRef MediumCamera;
    engine::ObjectRef FarCamera;

    /// The rack on "Gorlin", found anew on every call; null (one error line) when missing.
    static GunHandler* GunHandle();

    // --- the press ---
    /// Bound to every UI button with its own name: starts SwitchScreen(control); returns at once.
    void Click(std::string control);
    /// The press sequence: feedback, two waits of 0 s (a frame each), the action.
    engine::Sequence SwitchScreen(std::string control);

    // --- loading screen ---
    /// Every frame: while "LoadingPanel" is shown, loads "GamePlay" once and fills the bar.
    void Update() override;
    /// Starts the background load of `levelName` with its activation held, waits for it.
    engine::Sequence BeginLoading(std::string levelName);
    /// Waits 0.1 s and 0.3 s, then allows the activation if the bar is full.
    engine::Sequence EndLoading();

    /// Name of the scene the loading screen loads.
    static constexpr const char* kGamePlayScene = "GamePlay";

    static void Register(engine::TypeRegistry& registry);

private:
    /// Step 3's action; `on` and `off` are the press's sprites (the toggles show them).
    void RunAction(std::string_view control, engine::SceneObject* button,
                   const std::shared_ptr<const engine::Sprite>& on,
                   const std::shared_ptr<const engine::Sprite>& off);
    void SelectGun(const WeaponRow& row);
    /// After next or previous: the current mode when the shown gun allows it, else the gun's
    /// start mode from the weapon table (label and flags).
    void KeepAllowedMode(engine::SceneObject* hud);

    bool barReported_ = false;
};

} // namespace game
