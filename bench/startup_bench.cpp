// The start of a run on the shipped scenes, headless (no render): a loading-screen frame while
// "GamePlay" is read in the background, listing the files its build reads, the hand-over frame
// that builds it and drops the splash, and the slowest frame of the whole road from the splash
// to the main menu.
//
// Counters: "allocs/frame" on the loading screen (each frame starts one check sequence, as the
// loading rule asks), "files" listed, "filesPreloaded" before the hand-over, "maxFrameMs" over
// the road.
#include "bench/alloc_counter.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_preloader.h"
#include "engine/scene/scene_resources.h"
#include "engine/scene/world_setup.h"
#include "game/controls/dynamic_button_click.h"
#include "game/game_types.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

/// A headless world on the shipped content, at the splash.
class StartupWorld {
public:
    StartupWorld() : prefs_(PrefsDir()), scope_(world) {
        RegisterEngineTypes();
        game::RegisterGameTypes();
        TypeRegistry::Instance().ResetStatics();
        AddStandardSystems(world, WorldSetup::ForContent(GUNSTAND_SOURCE_DIR "/content",
                                                         {GUNSTAND_SOURCE_DIR "/content",
                                                          GUNSTAND_BINARY_DIR "/assets"},
                                                         prefs_));
        world.random().Seed(5u);
        ok = world.GetSystem<SceneManager>()->LoadSceneNow("Splash");
    }
    ~StartupWorld() {
        world.Clear();
        std::error_code ec;
        std::filesystem::remove_all(prefs_, ec);
    }
    /// Steps until the loading screen has started its load; the loader, or null.
    game::DynamicButtonClick* ToLoadingScreen() {
        for (int i = 0; i < 600; ++i) {
            world.Step(kDt);
            SceneObject* handler = world.Find("ButtonHandler");
            auto* loader = handler ? handler->GetComponent<game::DynamicButtonClick>() : nullptr;
            if (loader && loader->loadStarted)
                return loader;
        }
        return nullptr;
    }
    bool InGamePlay() const {
        return world.GetSystem<SceneManager>()->activeSceneName() == "GamePlay";
    }

    World world;
    bool ok = false;

private:
    static std::string PrefsDir() {
        static int n = 0;
        return (std::filesystem::temp_directory_path() /
                ("gunstand-startup-bench-" + std::to_string(::getpid()) + "-" +
                 std::to_string(n++)))
            .string();
    }
    std::string prefs_;
    CurrentWorldScope scope_;
};

// One frame of the loading screen; the bar is held below full so the frames stay alike. The
// first frames run while the worker reads "GamePlay".
void BM_LoadingScreenFrame(benchmark::State& state) {
    StartupWorld s;
    game::DynamicButtonClick* loader = s.ok ? s.ToLoadingScreen() : nullptr;
    if (!loader) {
        state.SkipWithError("the loading screen did not start");
        return;
    }
    const std::uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        loader->percentage = 20.0f;
        s.world.Step(kDt);
    }
    if (bench::AllocationCounting())
        state.counters["allocs/frame"] =
            static_cast<double>(bench::AllocationCount() - allocsBefore) /
            static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMicrosecond);

// The frame in which the full bar lets "GamePlay" in: the check, the build of its 192 objects
// (the seventeen guns from their templates, their clips already cached by the preloader), its
// Starts and the removal of the splash.
void BM_HandOverFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<StartupWorld>();
        game::DynamicButtonClick* loader = s->ok ? s->ToLoadingScreen() : nullptr;
        if (!loader) {
            state.SkipWithError("the loading screen did not start");
            break;
        }
        // The read, and the files the build reads, are done long before the bar fills (about
        // six seconds), and the checks run from 0.4 s on. A read that never gets there ends
        // the wait after a minute and fails the hand-over below.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const ScenePreloader* preloader = s->world.GetSystem<ScenePreloader>();
        for (int i = 0; i < 30 || (loader->async && !preloader->Prepared(*loader->async)); ++i) {
            if (i >= 30) {
                if (std::chrono::steady_clock::now() > until)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            loader->percentage = 20.0f;
            s->world.Step(kDt);
        }
        loader->percentage = 100.0f;
        state.ResumeTiming();
        s->world.Step(kDt);
        state.PauseTiming();
        const bool handedOver = s->InGamePlay();
        state.counters["filesPreloaded"] = preloader->filesPreloaded();
        s.reset();
        if (!handedOver) {
            state.SkipWithError("no hand-over in that frame");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandOverFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

// Listing every file GamePlay's build reads (the loading-screen frame that starts the file
// worker pays it once); "files" is how many.
void BM_ListBuiltResources(benchmark::State& state) {
    StartupWorld s;
    game::DynamicButtonClick* loader = s.ok ? s.ToLoadingScreen() : nullptr;
    const SceneManager* scenes = s.world.GetSystem<SceneManager>();
    const SceneRecipe* recipe = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (loader && !scenes->ReadyBackgroundLoad(recipe) &&
           std::chrono::steady_clock::now() < until) {
        loader->percentage = 20.0f;
        s.world.Step(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!recipe) {
        state.SkipWithError("GamePlay was not read");
        return;
    }
    std::size_t files = 0;
    for (auto _ : state) {
        std::vector<SceneFileUse> uses = CollectBuiltResources(*recipe, &scenes->templates());
        files = uses.size();
        benchmark::DoNotOptimize(uses.data());
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ListBuiltResources)->Unit(benchmark::kMicrosecond);

// The whole road, splash to main menu; the slowest frame is the counter.
void BM_StartupRoad(benchmark::State& state) {
    double maxMs = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<StartupWorld>();
        state.ResumeTiming();
        for (frames = 0; frames < 2400 && !s->InGamePlay(); ++frames) {
            const auto start = std::chrono::steady_clock::now();
            s->world.Step(kDt);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            maxMs = std::max(maxMs, ms);
        }
        s->world.Step(kDt);
        state.PauseTiming();
        const bool arrived = s->InGamePlay();
        s.reset();
        if (!arrived) {
            state.SkipWithError("the road did not reach GamePlay");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["maxFrameMs"] = maxMs;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
