// Piles of objects that share a name (casings, bullet holes): tearing a world of them down,
// destroying them all in one frame, and a scene swap that replaces them. Each should cost about
// the same per object at 20,000 as at 200,000.
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

// Each of the `count` roots gets one child, so 20,000 means 40,000 objects. The item rates below
// count roots, not objects.
void MakePile(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject& casing = world.CreateObject("Casing");
        world.CreateObject("Mesh", &casing);
    }
}

void BM_WorldTeardown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() runs the destructor at a chosen point, with the clock
        // running.
        auto world = std::make_unique<World>();
        MakePile(*world, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        world.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Each pass needs a new pile, so a single iteration keeps the untimed building short.
BENCHMARK(BM_WorldTeardown)->Arg(20000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DestroyPileInOneFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        CurrentWorldScope scope(world);
        MakePile(world, static_cast<int>(state.range(0)));
        // The roots are copied out first, so the timed loop does not walk world.roots() while it
        // destroys what is in it.
        std::vector<SceneObject*> roots;
        for (const auto& r : world.roots())
            roots.push_back(r.get());
        state.ResumeTiming();
        for (SceneObject* r : roots)
            world.Destroy(r);
        world.Step(1.0f / 60.0f);
        state.PauseTiming();
        // Only roots were passed to Destroy, so a count of zero also shows that their children
        // went with them.
        if (world.objectCount() != 0)
            state.SkipWithError("objects left");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyPileInOneFrame)
    ->Arg(20000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SceneSwapOverPile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        CurrentWorldScope scope(world);
        // Set before the pile is built, so that its objects belong to scene 1 and the call that
        // keeps only scene 2 removes them all.
        world.SetActiveSceneId(1);
        MakePile(world, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        world.DestroyScenesExcept(2);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneSwapOverPile)
    ->Arg(20000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
