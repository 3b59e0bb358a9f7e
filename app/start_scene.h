// The scene a run starts at: which one, and loading it into the world.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

/// The build's first scene (the splash once the game has one); "Demo" until then.
std::string FirstSceneName(const std::string& contentDir);

/// Loads scene `name` from `contentDir`/scenes/ into `world`; false (one error logged) when it
/// is missing or bad.
bool LoadStartScene(engine::World& world, const std::string& contentDir, const std::string& name);

} // namespace app
