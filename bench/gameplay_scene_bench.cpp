// The shipped "GamePlay" scene headless, with the shipped ad networks as the app runs it: how
// long it takes to load (every gun template built), and one frame of its main menu. These figures
// used to be printed by the content tests; the tests keep their checks, the timing lives here.
#include "bench/content_world.h"

#include <benchmark/benchmark.h>

namespace {

using bench::ContentWorld;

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
