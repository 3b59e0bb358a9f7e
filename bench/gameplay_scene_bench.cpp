// The shipped "GamePlay" scene headless, with the shipped ad networks as the app runs it: how
// long it takes to load (every gun template built), and one frame of its main menu. These figures
// used to be printed by the content tests; the tests keep their checks, the timing lives here.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world_setup.h"
#include "game/game_types.h"
#include "sdk/ad_services.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A world on the shipped content with every system, as the app starts it headless.
struct ContentWorld {
    engine::World world;
    engine::CurrentWorldScope current{world};
    std::string prefsDir;

    ContentWorld() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::TypeRegistry::Instance().ResetStatics();
        std::error_code ec;
        prefsDir = (fs::temp_directory_path(ec) / ("gunstand-bench-" + std::to_string(::getpid())))
                       .string();
        engine::AddStandardSystems(
            world, engine::WorldSetup::ForContent(
                       GUNSTAND_SOURCE_DIR "/content",
                       {GUNSTAND_SOURCE_DIR "/content", GUNSTAND_BINARY_DIR "/assets"}, prefsDir));
        // The app's worlds run with the shipped ad networks; without them the menu's ad
        // components only log that they are missing, and the frame is not the app's.
        sdk::AdServices::AddTo(world, GUNSTAND_SOURCE_DIR "/content/config/ads.json");
    }
    ~ContentWorld() {
        world.Clear();
        std::error_code ec;
        fs::remove_all(prefsDir, ec);
    }
    bool LoadGamePlay() {
        auto* scenes = world.GetSystem<engine::SceneManager>();
        return scenes && scenes->LoadSceneNow("GamePlay");
    }
};

void BM_LoadGamePlayScene(benchmark::State& state) {
    ContentWorld content;
    for (auto _ : state) {
        if (!content.LoadGamePlay()) {
            state.SkipWithError("GamePlay did not load");
            break;
        }
        state.PauseTiming();
        content.world.Step(1.0f / 60.0f); // the swap and the first frame, outside the figure
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGamePlayScene)->Unit(benchmark::kMillisecond);

void BM_GamePlayMenuFrame(benchmark::State& state) {
    ContentWorld content;
    if (!content.LoadGamePlay()) {
        state.SkipWithError("GamePlay did not load");
        return;
    }
    content.world.Step(1.0f / 60.0f);
    for (auto _ : state)
        content.world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_GamePlayMenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace
