// Scripted headless frames and the state dump: the cost a scripted run adds to each frame, and
// the cost of one dump of a mid-sized scene.
#include "engine/automation/script_player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/state_dump.h"

#include <benchmark/benchmark.h>

namespace {

// One world frame with the player issuing a key press every other frame.
void BM_ScriptedFrame(benchmark::State& state) {
    engine::World world;
    world.AddSystem<engine::Input>();
    engine::WorldScriptDriver driver(world);
    engine::ScriptPlayer player;
    std::string script;
    for (int i = 0; i < 1000; ++i)
        script += "key Space\n";
    for (auto _ : state) {
        if (player.status() != engine::ScriptPlayer::Status::Running || player.line() == 0)
            player.Load(script, "bench");
        player.BeforeFrame(world, driver);
        world.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_ScriptedFrame);

// DumpState of 10 roots × 10 children × 10 grandchildren.
void BM_DumpState(benchmark::State& state) {
    engine::World world;
    for (int r = 0; r < 10; ++r) {
        auto& root = world.CreateObject("Root");
        for (int c = 0; c < 10; ++c) {
            auto& child = world.CreateObject("Child", &root);
            for (int g = 0; g < 10; ++g)
                world.CreateObject("Leaf", &child);
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::DumpState(world));
    state.SetItemsProcessed(state.iterations() * 1110);
}
BENCHMARK(BM_DumpState)->Unit(benchmark::kMicrosecond);

} // namespace
