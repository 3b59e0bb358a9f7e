// The ad networks' per-frame cost: a frame with the banner shown while both networks have
// loads pending, the steady frame's heap allocations with a banner shown, and the hand-over of
// an event from the worker thread to its handler on the main thread.
#include "alloc_counter.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/ui_system.h"
#include "sdk/ad_services.h"

#include <benchmark/benchmark.h>

namespace {

struct AdsWorld {
    engine::World world;
    engine::CurrentWorldScope scope{world};
    sdk::AdServices* ads = nullptr;
    std::shared_ptr<sdk::Banner> banner;

    explicit AdsWorld(bool loading) {
        engine::RegisterEngineTypes();
        world.AddSystem<engine::Input>();
        world.AddSystem<engine::UiSystem>(world);
        sdk::AdsConfig config = sdk::AdsConfig::Defaults();
        config.primary.initLatency = 0.0;
        config.primary.bannerLatency = 0.0;
        config.primary.interstitialLatency = 500.0; // still loading during the measurement
        config.secondary.initLatency = 0.0;
        config.secondary.interstitialLatency = 500.0;
        config.secondary.rewardedLatency = 500.0;
        ads = &world.AddSystem<sdk::AdServices>(world, config);
        ads->primary().Initialize([](const sdk::InitStatus&) {});
        Steps(3);
        banner = ads->primary().CreateBanner(
            "unit", ads->primary().AnchoredAdaptiveBannerSize(sdk::AdSize::kFullWidth),
            sdk::AdPosition::Top);
        banner->Load({});
        Steps(3);
        if (loading) {
            ads->primary().LoadInterstitial("unit", {}, {});
            ads->secondary().Initialize("game", true, nullptr);
            Steps(2);
            ads->secondary().Load("Interstitial_Android", nullptr);
            ads->secondary().Load("Rewarded_Android", nullptr);
        }
        Steps(3);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0f / 60.0f);
    }
};

// The sdk's own frame work (due calls, the presenter's step) with a banner shown and three
// loads pending; the game's ad components have no per-frame step of their own.
void BM_AdsFrameBannerShownBothLoading(benchmark::State& state) {
    engine::Log::UseConsole(false);
    AdsWorld w(true);
    if (!w.ads->runtime().presenter().BannerShown() || w.ads->runtime().calls().size() < 3)
        state.SkipWithError("the banner is not shown or the loads are not pending");
    for (auto _ : state) {
        engine::Time& t = w.world.time();
        t.unscaledTime += 1.0 / 60.0;
        t.unscaledDeltaTime = 1.0f / 60.0f;
        ++t.frameCount;
        w.ads->OnAfterUpdate(w.world);
    }
}
BENCHMARK(BM_AdsFrameBannerShownBothLoading);

// A whole frame of a world with only the UI and the ads, banner shown: heap allocations per frame
// in the steady state (the counter) and the frame's time.
void BM_AdsSteadyFrameBannerShown(benchmark::State& state) {
    engine::Log::UseConsole(false);
    AdsWorld w(false);
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        w.world.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames == 0
            ? 0.0
            : static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AdsSteadyFrameBannerShown);

// An event raised on the worker thread (the primary network's impressions): the worker runs
// the handler, which hands its work to the main thread; the next frame's drain runs it.
void BM_AdsWorkerEventToHandler(benchmark::State& state) {
    engine::World world;
    sdk::Worker worker;
    int handled = 0;
    for (auto _ : state) {
        worker.RunAndWait(
            [&world, &handled] { world.mainThread().Post([&handled] { ++handled; }); });
        world.mainThread().Drain();
    }
    if (handled != static_cast<int>(state.iterations()))
        state.SkipWithError("an event did not reach its handler within the frame");
}
BENCHMARK(BM_AdsWorkerEventToHandler);

} // namespace
