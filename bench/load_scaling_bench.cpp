// Whether loads and teardowns stay linear: a scene text of n objects compiled (10,000 and
// 100,000, the most a file may hold), and a world of n named objects (each with a child)
// torn down or swapped away (100,000 and 1,000,000). Each should cost about the same per object
// at both sizes; compare the items_per_second of the two.
#include "engine/core/world.h"
#include "engine/scene/scene_recipe.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>

namespace {

using namespace engine;

std::string BigSceneText(int count) {
    std::string text = "{\"scene\": \"Big\", \"objects\": [\n";
    for (int i = 0; i < count; ++i)
        text += fmt::format("{}  {{\"name\": \"O{}\", \"tag\": \"T{}\", \"transform\": "
                            "{{\"position\": [{}, 0, 1], \"scale\": [1, 2, 1]}}}} // object {}\n",
                            i ? "," : "", i, i % 7, i, i);
    text += "]}";
    return text;
}

void BM_CompileSceneScaling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = BigSceneText(count);
    for (auto _ : state) {
        SceneRecipe recipe;
        std::string error;
        if (!CompileRecipeText(text, "Big.json", RecipeKind::Scene, "Big", recipe, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(recipe.objects.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CompileSceneScaling)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Unique names, as a level's objects have: the index holds one entry per object.
void MakeNamed(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.CreateObject(fmt::format("Object{}", i));
        o.SetTag(fmt::format("T{}", i % 7));
        world.CreateObject("Mesh", &o);
    }
}

void BM_WorldTeardownScaling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        MakeNamed(*world, count);
        state.ResumeTiming();
        world.reset();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorldTeardownScaling)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_SceneSwapScaling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        CurrentWorldScope scope(world);
        world.SetActiveSceneId(1);
        MakeNamed(world, count);
        state.ResumeTiming();
        world.DestroyScenesExcept(2);
        state.PauseTiming();
        if (world.objectCount() != 0)
            state.SkipWithError("objects left");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneSwapScaling)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
