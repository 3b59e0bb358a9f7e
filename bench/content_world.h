// A world on the shipped content with every system, as the app starts it headless, with the
// shipped ad networks (without them the menu's ad components only log that they are missing, and
// the frame is not the app's). Shared by the benches that play the shipped "GamePlay" scene.
#pragma once

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world_setup.h"
#include "game/game_types.h"
#include "sdk/ad_services.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

struct ContentWorld {
    engine::World world;
    engine::CurrentWorldScope current{world};
    std::string prefsDir;

    ContentWorld() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::TypeRegistry::Instance().ResetStatics();
        std::error_code ec;
        prefsDir = (std::filesystem::temp_directory_path(ec) /
                    ("gunstand-bench-" + std::to_string(::getpid())))
                       .string();
        engine::AddStandardSystems(
            world, engine::WorldSetup::ForContent(
                       GUNSTAND_SOURCE_DIR "/content",
                       {GUNSTAND_SOURCE_DIR "/content", GUNSTAND_BINARY_DIR "/assets"}, prefsDir));
        sdk::AdServices::AddTo(world, GUNSTAND_SOURCE_DIR "/content/config/ads.json");
    }
    ~ContentWorld() {
        world.Clear();
        std::error_code ec;
        std::filesystem::remove_all(prefsDir, ec);
    }
    ContentWorld(const ContentWorld&) = delete;
    ContentWorld& operator=(const ContentWorld&) = delete;

    /// Loads "GamePlay" now; false when it failed.
    bool LoadGamePlay() {
        auto* scenes = world.GetSystem<engine::SceneManager>();
        return scenes && scenes->LoadSceneNow("GamePlay");
    }
};

} // namespace bench
