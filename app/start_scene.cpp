// Start scene: see start_scene.h.
#include "app/start_scene.h"

#include "app/headless_runner.h"
#include "app/options.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/menus/developer.h"

namespace app {

// Picks and loads the scene a run starts at, then lets the script steer the frame loop.
// StartSceneAndScript comes first and fills `player` only when a script is named;
// ScriptLetsFrameRun is then asked before each frame whether the loop goes on. Failures travel as
// exit statuses: 1 for the scene, 2 for the script.
std::string FirstSceneName(const std::string& /*contentDir*/) {
    // Every run starts at the splash; a content folder without it fails the start with one line.
    return "Splash";
}

std::string StartSceneName(const Options& options, const std::string& contentDir) {
    return options.scene.empty() ? FirstSceneName(contentDir) : options.scene;
}

bool LoadStartScene(engine::World& world, const std::string& /*contentDir*/,
                    const std::string& name) {
    auto* scenes = world.GetSystem<engine::SceneManager>();
    if (!scenes) {
        engine::Log::Error("gunstand: no scene manager in this world; cannot load \"{}\"", name);
        return false;
    }
    if (!scenes->LoadSceneNow(name))
        return false;
    engine::Log::Info("gunstand: loaded scene {}", name);
    return true;
}

int StartSceneAndScript(engine::World& world, const Options& options, const std::string& contentDir,
                        std::string& scene, std::optional<engine::ScriptPlayer>& player) {
    scene = StartSceneName(options, contentDir);
    // Only a developer's run: in a player's hands Delete would wipe the consent answer and
    // every setting without asking. Kept across loads, so the keys work in every scene.
    if (DeveloperRun(options)) {
        game::AddDeveloperKeys(world);
        engine::Log::Info("gunstand: a developer's run: Delete clears every preference, J saves "
                          "a large screenshot");
    }
    if (!LoadStartScene(world, contentDir, scene))
        return kExitStartFailed;
    if (!options.script.empty()) {
        player.emplace();
        if (!player->LoadFile(options.script))
            return kExitScriptFailed;
    }
    return kExitOk;
}

bool ScriptLetsFrameRun(std::optional<engine::ScriptPlayer>& player, engine::World& world,
                        engine::ScriptDriver& driver, const Options& options, int& status) {
    if (!player)
        return true;
    // Quit leaves `status` as it was, so a script that quits ends the run as a success.
    switch (player->BeforeFrame(world, driver)) {
    case engine::ScriptPlayer::Status::Failed:
        status = kExitScriptFailed;
        return false;
    case engine::ScriptPlayer::Status::Quit:
        return false;
    case engine::ScriptPlayer::Status::Finished:
        // With --frames 600, a script that ends at frame 200 lets the game run on to 600; without
        // --frames the run stops at the script's end.
        return options.frames.has_value();
    case engine::ScriptPlayer::Status::Running:
        break;
    }
    return true;
}

} // namespace app
