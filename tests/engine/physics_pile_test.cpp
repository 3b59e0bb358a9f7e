// A pile of bodies overlapping at one point: every pair begins touching in one step, and the
// step costs about as much per pair for a big pile as for a small one.
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

class BeginCounter : public Behaviour {
public:
    void OnCollisionEnter(const Collision&) override { ++begins; }
    int begins = 0;
};

// Seconds of the first two steps of `count` overlapping boxes (they begin touching in the
// first); `begins` gets the begin events one box received.
double PileStepSeconds(int count, int& begins) {
    World world;
    CurrentWorldScope scope(world);
    world.AddSystem<PhysicsWorld>();
    BeginCounter* first = nullptr;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.CreateObject("Casing");
        o.AddComponent<Rigidbody>().SetMass(0.01f);
        o.AddComponent<BoxCollider>().SetSize({0.02f, 0.01f, 0.01f});
        auto& counter = o.AddComponent<BeginCounter>();
        if (!first)
            first = &counter;
    }
    // The bodies enter the world and begin touching in the first step.
    const auto start = std::chrono::steady_clock::now();
    world.Step(0.02f);
    world.Step(0.02f);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    begins = first->begins;
    return seconds;
}

TEST(PhysicsPileTest, EveryPairBeginsOnceAndTheCostStaysLinearInPairs) {
    int smallBegins = 0, largeBegins = 0;
    double small = 1e9, large = 1e9;
    for (int run = 0; run < 2; ++run) {
        small = std::min(small, PileStepSeconds(150, smallBegins));
        large = std::min(large, PileStepSeconds(450, largeBegins));
    }
    EXPECT_EQ(smallBegins, 149);
    EXPECT_EQ(largeBegins, 449);
    // Nine times the pairs: about nine times the time (Bullet's own share grows a little faster,
    // and a loaded machine adds noise), never the eighty of a scan per new pair.
    EXPECT_LT(large, 40.0 * small + 0.02) << small << " s, then " << large << " s";
}

} // namespace
} // namespace engine
