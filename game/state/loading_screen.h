// LoadingScreen: while the panel "LoadingPanel" under "Canvas" is shown, loads the scene
// "GamePlay" in the background with its activation held, fills the bar
// "LoadingPanel/LoadingBarHolder/Value" at a speed drawn anew every frame (5 to 30 percent a
// second) and allows the activation once the bar is full, so the screen lasts as long as the
// bar takes, however fast the scene loads.
//
// The control dispatcher `DynamicButtonClick` is a loading screen (the game's design gives it
// these fields and sequences); a scene may also carry a LoadingScreen of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/report_once.h"
#include "engine/sequence/sequence.h"

#include <memory>
#include <string>

namespace engine {
class TypeRegistry;
struct AsyncSceneLoad;
} // namespace engine

namespace game {

/// The loading screen's driver: the load, the bar and the permission to activate.
class LoadingScreen : public engine::Behaviour {
public:
    /// The background load of the gameplay scene, once started.
    std::shared_ptr<engine::AsyncSceneLoad> async;
    /// True once this component started the load; never reset.
    bool loadStarted = false;
    /// Loading bar progress, 0 to 100; never reset.
    float percentage = 0.0f;

    /// Every frame: while "LoadingPanel" is shown, loads "GamePlay" once, fills the bar and
    /// starts one EndLoading check.
    void Update() override;
    /// Starts the background load of `levelName` with its activation held, waits for it.
    engine::Sequence BeginLoading(std::string levelName);
    /// Waits 0.1 s and 0.3 s, then allows the activation if the bar is full.
    engine::Sequence EndLoading();

    /// Name of the scene the loading screen loads.
    static constexpr const char* kGamePlayScene = "GamePlay";

    /// Registers "LoadingScreen" with its fields and sequences (before any type based on it).
    static void Register(engine::TypeRegistry& registry);

private:
    engine::ReportOnce reported_;
};

} // namespace game
