// Start scene: see start_scene.h.
#include "app/start_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <filesystem>

namespace app {

std::string FirstSceneName(const std::string& contentDir) {
    // The splash scene comes first once the game ships one; until then the demo stands in.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(contentDir) / "scenes" / "Splash.json", ec))
        return "Splash";
    return "Demo";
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

} // namespace app
