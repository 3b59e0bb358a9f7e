// The consent pieces that run every frame or on every ad request: the module's frame hook with
// nothing due, the personalisation query the ad networks read, the settings' status line, and
// what a frame with the modal form open costs in hit testing. Allocation counts per iteration
// are reported as counters (0 expected on the per-frame paths).
#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/privacy_options.h"
#include "game/game_types.h"
#include "sdk/consent/consent_module.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

struct ConsentScene {
    std::string prefsDir = (std::filesystem::temp_directory_path() /
                            ("gunstand-consent-bench-" + std::to_string(::getpid())))
                               .string();
    engine::World world;
    engine::CurrentWorldScope scope{world};
    sdk::ConsentModule* module = nullptr;

    ConsentScene() {
        // The module's step lines would otherwise be printed in the middle of the figures.
        engine::Log::ClearSinks();
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        world.AddSystem<engine::Input>();
        world.AddSystem<engine::UiSystem>(world);
        world.AddSystem<engine::Preferences>(prefsDir);
        sdk::ConsentConfig config;
        config.inEEA = true;
        config.updateSeconds = 0.0;
        config.callbacksOffMainThread = false;
        module = &world.AddSystem<sdk::ConsentModule>(world, config);
        module->UpdateConsentInfo({}, {});
        world.Step(1.0f / 60.0f);
    }
    ~ConsentScene() {
        std::error_code ec;
        world.Clear();
        std::filesystem::remove_all(prefsDir, ec);
        engine::Log::UseConsole(true);
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                           static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
}

void BM_ConsentModuleIdleFrameHook(benchmark::State& state) {
    ConsentScene scene;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        scene.module->OnAfterUpdate(scene.world);
    ReportAllocations(state, before);
}
BENCHMARK(BM_ConsentModuleIdleFrameHook);

void BM_ConsentPersonalisationQuery(benchmark::State& state) {
    ConsentScene scene;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(sdk::CanRequestPersonalisedAds(scene.world));
    ReportAllocations(state, before);
}
BENCHMARK(BM_ConsentPersonalisationQuery);

void BM_PrivacyStatusLineSteadyFrame(benchmark::State& state) {
    ConsentScene scene;
    engine::SceneObject& panel = scene.world.CreateObject("SettingPanel");
    auto& options = panel.AddComponent<game::PrivacyOptions>();
    options.statusText = &scene.world.CreateObject("Line", &panel).AddComponent<engine::Text>();
    options.Update(); // the first write
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        options.Update();
    ReportAllocations(state, before);
}
BENCHMARK(BM_PrivacyStatusLineSteadyFrame);

// The first show builds the overlay; later shows reuse it.
void BM_ConsentFormShowAndClose(benchmark::State& state) {
    ConsentScene scene;
    auto* input = scene.world.GetSystem<engine::Input>();
    for (auto _ : state) {
        scene.module->ShowPrivacyOptionsForm({});
        scene.world.Step(1.0f / 60.0f); // goes up
        input->InjectKeyDown("Escape");
        scene.world.Step(1.0f / 60.0f); // closed by the back key
        input->InjectKeyUp("Escape");
    }
}
BENCHMARK(BM_ConsentFormShowAndClose);

} // namespace
