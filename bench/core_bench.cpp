// Engine core costs: Find by name among many objects, resolving references, walking a canvas's
// children by index, instantiating and destroying a small template, and one frame with many
// behaviours.
//
// Heap use is counted with the executable's replaced operator new (bench/alloc_counter.h), so
// the frame benchmarks report allocations per steady-state frame; the target is zero.
#include "bench/alloc_counter.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/sequence/sequence.h"
#include "engine/sequence/sequence_scheduler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

/// A scene of `count` objects: roots of 1 + 9 children + 90 grandchildren, names unique unless
/// every `dupEvery`-th object reuses an earlier name.
std::vector<SceneObject*> BuildScene(World& world, int count, int dupEvery) {
    std::vector<SceneObject*> all;
    all.reserve(static_cast<std::size_t>(count));
    auto name = [&](int i) {
        const int n = dupEvery > 0 && i % dupEvery == 0 && i > 0 ? i / 2 : i;
        return "Object" + std::to_string(n);
    };
    while (static_cast<int>(all.size()) < count) {
        SceneObject& root = world.CreateObject(name(static_cast<int>(all.size())));
        all.push_back(&root);
        for (int c = 0; c < 9 && static_cast<int>(all.size()) < count; ++c) {
            SceneObject& child = world.CreateObject(name(static_cast<int>(all.size())), &root);
            all.push_back(&child);
            for (int g = 0; g < 10 && static_cast<int>(all.size()) < count; ++g)
                all.push_back(&world.CreateObject(name(static_cast<int>(all.size())), &child));
        }
    }
    return all;
}

void FindByName(benchmark::State& state, int dupEvery) {
    World world;
    CurrentWorldScope scope(world);
    const int count = static_cast<int>(state.range(0));
    std::vector<SceneObject*> all = BuildScene(world, count, dupEvery);
    // Look up names spread over the whole scene (and, with duplicates, some of them).
    std::vector<std::string> names;
    for (int i = 1; i < count; i += count / 64 + 1)
        names.push_back(all[static_cast<std::size_t>(i)]->name());
    if (dupEvery > 0)
        for (int i = dupEvery; i < count; i += dupEvery * 16)
            names.push_back(all[static_cast<std::size_t>(i)]->name());
    world.Find(names[0]); // settles the order ranks once
    std::size_t i = 0;
    const std::uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.Find(names[i]));
        if (++i == names.size())
            i = 0;
    }
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - allocsBefore);
}

void BM_FindUnique(benchmark::State& state) {
    FindByName(state, 0);
}
void BM_FindWithDuplicates(benchmark::State& state) {
    FindByName(state, 97);
}
BENCHMARK(BM_FindUnique)->Arg(100)->Arg(10000);
BENCHMARK(BM_FindWithDuplicates)->Arg(100)->Arg(10000);

// A reference resolved through the world it names (what every Ref::get() does), with one or
// `state.range(0)` worlds alive.
void BM_ResolveRef(benchmark::State& state) {
    std::vector<std::unique_ptr<World>> others;
    for (int i = 1; i < state.range(0); ++i)
        others.push_back(std::make_unique<World>());
    World world;
    std::vector<ObjectRef> refs;
    for (int i = 0; i < 64; ++i)
        refs.emplace_back(&world.CreateObject("Object" + std::to_string(i)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i].get());
        i = (i + 1) & 63u;
    }
}
BENCHMARK(BM_ResolveRef)->Arg(1)->Arg(4);

void BM_CanvasChildWalk(benchmark::State& state) {
    World world;
    CurrentWorldScope scope(world);
    SceneObject& canvas = world.CreateObject("Canvas");
    for (int p = 0; p < 12; ++p) {
        SceneObject& panel = world.CreateObject("Panel" + std::to_string(p), &canvas);
        for (int b = 0; b < 4; ++b)
            world.CreateObject("Button" + std::to_string(b), &panel);
    }
    for (auto _ : state) {
        int active = 0;
        for (int p = 0; p < canvas.childCount(); ++p) {
            SceneObject* panel = canvas.GetChild(p);
            active += panel->activeSelf();
            for (int b = 0; b < panel->childCount(); ++b)
                active += panel->GetChild(b)->activeSelf();
        }
        benchmark::DoNotOptimize(active);
    }
    state.SetItemsProcessed(state.iterations() * 12 * 5);
}
BENCHMARK(BM_CanvasChildWalk);

class Empty : public Behaviour {};

/// Five objects (root, two parts, two sub-parts), each with a behaviour, built in code.
class FiveTemplate : public ObjectTemplate {
public:
    const std::string& name() const override { return name_; }
    SceneObject* Build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.CreateObject("Shell", parent);
        for (int i = 0; i < 2; ++i) {
            SceneObject& part = world.CreateObject("Part", &root);
            world.CreateObject("Sub", &part).AddComponent<Empty>();
            part.AddComponent<Empty>();
        }
        root.AddComponent<Empty>();
        return &root;
    }

private:
    std::string name_ = "Shell";
};

void BM_InstantiateDestroy(benchmark::State& state) {
    World world;
    CurrentWorldScope scope(world);
    FiveTemplate recipe;
    for (auto _ : state) {
        SceneObject* o = world.Instantiate(recipe, {1, 2, 3}, glm::quat(1, 0, 0, 0));
        world.Destroy(o);
        world.Step(kDt);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateDestroy);

/// A behaviour with a sequence that waits a frame, then a short time, forever.
class Ticker : public Behaviour {
public:
    Sequence Tick() {
        for (;;) {
            co_await NextFrame();
            co_await Wait(0.05f);
        }
    }
};

void BM_Frame(benchmark::State& state) {
    World world;
    CurrentWorldScope scope(world);
    const int behaviours = static_cast<int>(state.range(0));
    const int sequences = static_cast<int>(state.range(1));
    BuildScene(world, 100, 0); // some inert scene around
    for (int i = 0; i < behaviours; ++i)
        world.CreateObject("B" + std::to_string(i)).AddComponent<Empty>();
    world.GetOrAddSystem<SequenceScheduler>();
    for (int i = 0; i < sequences; ++i) {
        auto& t = world.CreateObject("T").AddComponent<Ticker>();
        t.StartSequence(t.Tick());
    }
    for (int i = 0; i < 120; ++i)
        world.Step(kDt); // past every Start; lists at full size
    const std::uint64_t allocsBefore = bench::AllocationCount();
    for (auto _ : state)
        world.Step(kDt);
    const std::uint64_t allocs = bench::AllocationCount() - allocsBefore;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    if (behaviours > 0)
        state.counters["s_per_behaviour"] =
            benchmark::Counter(static_cast<double>(behaviours) * frames,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocs > 0)
        state.SkipWithError("a steady-state frame allocated on the heap");
}
BENCHMARK(BM_Frame)
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({10000, 100})
    ->Unit(benchmark::kMicrosecond);

} // namespace
