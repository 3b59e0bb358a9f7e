// A pile of bodies overlapping at one point: a small one begins every pair in one step; a big
// one pairs each body with at most PairCap::kMaxPairsPerBody others (one line says so), rests
// on its floor all the same, and costs about as much per body as a small one.
#include "engine/physics/box_collider.h"
#include "engine/physics/pair_cap.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

TEST(PhysicsPileTest, ASmallPileBeginsEveryPairABigOneAtMostTheCapAndCostsLinearly) {
    constexpr int kSmall = 20;
    constexpr int kLarge = 450;
    int smallBegins = 0, largeBegins = 0;
    double small = 1e9, large = 1e9;
    for (int run = 0; run < 2; ++run) {
        small = std::min(small, PileStepSeconds(kSmall, smallBegins));
        large = std::min(large, PileStepSeconds(kLarge, largeBegins));
    }
    EXPECT_EQ(smallBegins, kSmall - 1);
    EXPECT_GT(largeBegins, 0);
    EXPECT_LE(largeBegins, physics_detail::PairCap::kMaxPairsPerBody);
    // Over twenty times the bodies and a capped number of pairs each: the time grows with the
    // bodies' box tests, never with the n² manifolds of an uncapped pile.
    EXPECT_LT(large, 600.0 * small + 0.05) << small << " s, then " << large << " s";
}

// The cap leaves out pairs of moving bodies only: every box of a pile started inside itself on
// a floor still lands on the floor, and the one line that names the first body held back is
// written once, however many pairs the pile keeps asking for.
TEST(PhysicsPileTest, ACappedPileStillRestsOnItsFloorAndSaysSoOnce) {
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    {
        physics_test::PhysicsScene s;
        // The pile flies apart: a floor wide enough to catch every box.
        s.StaticBox("WideFloor", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
        std::vector<SceneObject*> boxes;
        for (int i = 0; i < 120; ++i)
            boxes.push_back(&s.Box("Box" + std::to_string(i), {0.0f, 0.5f, 0.0f}));
        s.Steps(90);
        EXPECT_GT(s.physics.refusedPairCount(), 0);
        for (SceneObject* b : boxes)
            EXPECT_GT(b->transform().position().y, 0.3f)
                << b->name() << " fell through at " << b->transform().position().x << ","
                << b->transform().position().z;
    }
    Log::RemoveSink(log);
    EXPECT_EQ(log->ErrorCount(), 0);
    int told = 0;
    for (const MemorySink::Entry& e : log->Entries())
        told += e.text.find("overlaps 32 bodies at once") != std::string::npos;
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace engine
