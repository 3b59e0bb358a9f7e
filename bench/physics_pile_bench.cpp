// A pile of casings that all overlap at one point and collide with each other: every pair
// begins touching in the same step. The cost must stay linear in the pairs (the collision
// events are merged by key, not by a scan of those found so far).
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

class Counter : public Behaviour {
public:
    void OnCollisionEnter(const Collision&) override { ++begins; }
    int begins = 0;
};

void BM_PhysicsOverlappingPile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        CurrentWorldScope scope(world);
        world.AddSystem<PhysicsWorld>();
        for (int i = 0; i < count; ++i) {
            SceneObject& casing = world.CreateObject("Casing");
            casing.AddComponent<Rigidbody>().SetMass(0.01f);
            casing.AddComponent<BoxCollider>().SetSize({0.02f, 0.01f, 0.01f});
            casing.AddComponent<Counter>();
        }
        state.ResumeTiming();
        world.Step(0.02f); // the bodies enter the world and every pair begins touching
    }
    state.counters["pairs"] = static_cast<double>(count) * (count - 1) / 2;
}
BENCHMARK(BM_PhysicsOverlappingPile)
    ->Arg(250)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
