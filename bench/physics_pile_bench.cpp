// Piles of casings that all overlap at one point, so that every contact begins in the same
// step. BM_PhysicsOverlappingPile: casings that collide with each other, 30 frames from their
// start (each body pairs with at most PairCap::kMaxPairsPerBody others, so memory and the
// narrow phase stay linear in the bodies; events are merged by key, not by a scan).
// BM_PhysicsOverlappingCasings: the shipped casings' rule (a group of their own that does not
// collide with itself) dropped onto a floor: one contact per casing.
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

class Counter : public Behaviour {
public:
    void OnCollisionEnter(const Collision&) override { ++begins; }
    int begins = 0;
};

void AddCasings(World& world, int count, bool collideWithEachOther, float y) {
    for (int i = 0; i < count; ++i) {
        SceneObject& casing = world.CreateObject("Casing");
        casing.transform().SetPosition({0.0f, y, 0.0f});
        auto& body = casing.AddComponent<Rigidbody>();
        body.SetMass(0.01f);
        if (!collideWithEachOther) {
            body.SetCollisionGroup(1);
            body.SetCollidesWithSameGroup(false);
        }
        casing.AddComponent<BoxCollider>().SetSize({0.02f, 0.01f, 0.01f});
        casing.AddComponent<Counter>();
    }
}

void BM_PhysicsOverlappingPile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        CurrentWorldScope scope(*world);
        world->AddSystem<PhysicsWorld>();
        AddCasings(*world, count, true, 0.0f);
        state.ResumeTiming();
        for (int frame = 0; frame < 30; ++frame)
            world->Step(1.0f / 60.0f); // they enter the world and begin touching in the first
        state.PauseTiming();
        state.counters["refused"] =
            static_cast<double>(world->GetSystem<PhysicsWorld>()->refusedPairCount());
        world.reset(); // teardown is not what is measured
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsOverlappingPile)
    ->Arg(250)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PhysicsOverlappingCasings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int begins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        CurrentWorldScope scope(*world);
        world->AddSystem<PhysicsWorld>();
        SceneObject& floor = world->CreateObject("Floor");
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        // Resting in the floor's surface: every casing begins touching it in the first step.
        AddCasings(*world, count, false, 0.004f);
        state.ResumeTiming();
        world->Step(0.02f);
        state.PauseTiming();
        begins = 0;
        for (const auto& root : world->roots())
            if (auto* counter = root->GetComponent<Counter>())
                begins += counter->begins;
        world.reset();
        state.ResumeTiming();
    }
    state.counters["begins"] = begins;
}
BENCHMARK(BM_PhysicsOverlappingCasings)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
