// The scene a run starts at: which one, and loading it into the world.
#pragma once

#include "engine/automation/script_player.h"

#include <optional>
#include <string>

namespace engine {
class World;
}

namespace app {

/// The build's first scene: "Splash".
std::string FirstSceneName(const std::string& contentDir);

/// Loads scene `name` from `contentDir`/scenes/ into `world`; false (one error logged) when it
/// is missing or bad.
bool LoadStartScene(engine::World& world, const std::string& contentDir, const std::string& name);

struct Options;

/// The scene the run starts at: --scene, else the build's first scene.
std::string StartSceneName(const Options& options, const std::string& contentDir);

/// Loads the run's start scene (its name goes to `scene`) and its script, when one is given, into
/// `player`. 0 when both are ready, else the exit status (one error was logged).
int StartSceneAndScript(engine::World& world, const Options& options, const std::string& contentDir,
                        std::string& scene, std::optional<engine::ScriptPlayer>& player);

/// Plays the script's commands due before the next frame. False when the run ends there: the
/// script quit, failed (`status` becomes the script failure) or ended without --frames.
bool ScriptLetsFrameRun(std::optional<engine::ScriptPlayer>& player, engine::World& world,
                        engine::ScriptDriver& driver, const Options& options, int& status);

} // namespace app
