// The start of a world on the shipped content, up to its splash built: on the main thread alone
// (as a headless run starts), and with the read-ahead the window starts before opening — the
// worker's own time, and what is left for the main thread once it has taken the worker's work.
// Headless worlds decode no image, so the plain figure lacks the splash's decoding that a
// window's first frame does; the worker's includes it.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/startup_load.h"
#include "engine/scene/world_setup.h"
#include "game/game_types.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

using namespace engine;

std::string PrefsDir() {
    std::error_code ec;
    return (std::filesystem::temp_directory_path(ec) /
            ("gunstand-bench-startup-load-" + std::to_string(::getpid())))
        .string();
}

WorldSetup ShippedSetup(const std::string& prefs) {
    return WorldSetup::ForContent(GUNSTAND_SOURCE_DIR "/content",
                                  {GUNSTAND_SOURCE_DIR "/content", GUNSTAND_BINARY_DIR "/assets"},
                                  prefs);
}

void Register() {
    RegisterEngineTypes();
    game::RegisterGameTypes();
    TypeRegistry::Instance().ResetStatics();
}

// The timed part both starts share: systems added from `setup` and the splash built; the
// world's teardown is left out of the time.
void StartAndBuildSplash(benchmark::State& state, WorldSetup setup) {
    World world;
    CurrentWorldScope scope(world);
    AddStandardSystems(world, std::move(setup));
    if (!world.GetSystem<SceneManager>()->LoadSceneNow("Splash"))
        state.SkipWithError("the splash did not load");
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
}

void RemovePrefs(const std::string& prefs) {
    std::error_code ec;
    std::filesystem::remove_all(prefs, ec);
}

// Systems added and the splash built, all on this thread.
void BM_WorldStartPlain(benchmark::State& state) {
    Register();
    const std::string prefs = PrefsDir();
    for (auto _ : state)
        StartAndBuildSplash(state, ShippedSetup(prefs));
    RemovePrefs(prefs);
}
BENCHMARK(BM_WorldStartPlain)->Unit(benchmark::kMillisecond);

// The worker alone: from its start to its work taken.
void BM_StartupLoadWorker(benchmark::State& state) {
    Register();
    const std::string prefs = PrefsDir();
    for (auto _ : state) {
        WorldSetup setup = ShippedSetup(prefs);
        StartupLoad load(setup, "Splash");
        load.TakeInto(setup);
        if (!setup.templates || !setup.resources)
            state.SkipWithError("the read-ahead made nothing");
    }
}
BENCHMARK(BM_StartupLoadWorker)->Unit(benchmark::kMillisecond);

// The main thread's part once the worker is done (in the window it finishes while the window
// opens): the work taken, systems added and the splash built.
void BM_WorldStartReadAhead(benchmark::State& state) {
    Register();
    const std::string prefs = PrefsDir();
    for (auto _ : state) {
        state.PauseTiming();
        WorldSetup setup = ShippedSetup(prefs);
        StartupLoad(setup, "Splash").TakeInto(setup);
        state.ResumeTiming();
        StartAndBuildSplash(state, std::move(setup));
    }
    RemovePrefs(prefs);
}
BENCHMARK(BM_WorldStartReadAhead)->Unit(benchmark::kMillisecond);

} // namespace
