// Destruction: deferred to the end of the frame or after a delay in scaled time; weak handles
// read empty afterwards; subtrees and single components.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Tracked : public Behaviour {
public:
    int updates = 0, destroyed = 0;
    std::function<void()> onUpdate;
    void Update() override {
        // Counted before the callback runs, so a callback sees 1 during the first update.
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    void OnDestroy() override { ++destroyed; }
};

class DestroyTest : public ::testing::Test {
protected:
    // The scope refers to the world, so it is declared after it: built later and destroyed
    // earlier.
    World world;
    CurrentWorldScope scope{world};
};

TEST_F(DestroyTest, ObjectDestroyedDuringUpdateLivesUntilTheEndOfTheFrame) {
    SceneObject& victim = world.CreateObject("Victim");
    Tracked& t = victim.AddComponent<Tracked>();
    ObjectRef ref(&victim);
    Ref<Tracked> comp(&t);
    bool aliveAfterCall = false;
    Tracked& killer = world.CreateObject("Killer").AddComponent<Tracked>();
    killer.onUpdate = [&] {
        // The guard matters in the second frame, when the victim is gone and the captured
        // reference to it must not be used.
        if (killer.updates != 1)
            return;
        world.Destroy(&victim);
        // Read straight after the call: the handle still resolves while the object is already
        // marked. Testing the handle first means the object is touched only if it still exists.
        aliveAfterCall = ref && victim.IsDestroying();
    };
    const std::size_t before = world.objectCount();
    world.Step(kDt);
    EXPECT_TRUE(aliveAfterCall);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(world.objectCount(), before - 1);
    EXPECT_EQ(world.Find("Victim"), nullptr);
    world.Step(kDt);
    EXPECT_EQ(killer.updates, 2);
}

TEST_F(DestroyTest, DelayedDestroyCountsScaledTime) {
    struct Case {
        float delay;
        float timeScale;
        int framesAlive; // frames it still exists after; gone after one more
    };
    // At scale 1 a delay of 0.5 s is 30 frames of 1/60 s: alive after 29, gone after the 30th.
    // Scale 2 adds 1/30 s per frame and halves that to 15, and 0.25 s at scale 0.5 takes 30 again.
    // A delay of one frame ends within the first step.
    const Case cases[] = {
        {0.5f, 1.0f, 29}, {0.2f, 1.0f, 11}, {0.5f, 2.0f, 14}, {0.25f, 0.5f, 29}, {kDt, 1.0f, 0}};
    for (const Case& k : cases) {
        // Each case has its own world, so time already run and a changed scale do not carry over.
        World w;
        CurrentWorldScope s(w);
        w.time().timeScale = k.timeScale;
        SceneObject& o = w.CreateObject("Timed");
        ObjectRef ref(&o);
        w.Destroy(&o, k.delay);
        for (int i = 0; i < k.framesAlive; ++i)
            w.Step(kDt);
        EXPECT_TRUE(ref) << "delay " << k.delay << " at scale " << k.timeScale;
        w.Step(kDt);
        EXPECT_FALSE(ref) << "delay " << k.delay << " at scale " << k.timeScale;
    }
}

TEST_F(DestroyTest, TimeScaleZeroHoldsADelayedDestroy) {
    SceneObject& o = world.CreateObject("Held");
    ObjectRef ref(&o);
    // 0.1 s is six frames. One passes at normal speed, the 200 at scale zero add nothing, and the
    // last five complete the six.
    world.Destroy(&o, 0.1f);
    world.Step(kDt);
    world.time().timeScale = 0.0f;
    for (int i = 0; i < 200; ++i)
        world.Step(kDt);
    EXPECT_TRUE(ref);
    world.time().timeScale = 1.0f;
    for (int i = 0; i < 5; ++i)
        world.Step(kDt);
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, DestroyingAParentTakesItsChildren) {
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent);
    SceneObject& grandchild = world.CreateObject("Grandchild", &child);
    Tracked& deep = grandchild.AddComponent<Tracked>();
    // Only the parent is handed to Destroy, so the other handles, and the component two levels
    // down, show that the whole subtree went.
    ObjectRef refs[] = {ObjectRef(&parent), ObjectRef(&child), ObjectRef(&grandchild)};
    Ref<Tracked> deepRef(&deep);
    world.Destroy(&parent);
    world.Step(kDt);
    for (const ObjectRef& r : refs)
        EXPECT_FALSE(r);
    EXPECT_FALSE(deepRef);
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(world.Find("Grandchild"), nullptr);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsTheObjectAndTheOtherBehaviours) {
    SceneObject& o = world.CreateObject("Holder");
    Tracked& a = o.AddComponent<Tracked>();
    // The one to be destroyed sits between two others, so its removal has to close a gap in the
    // component list.
    Tracked& b = o.AddComponent<Tracked>();
    Tracked& c = o.AddComponent<Tracked>();
    Ref<Tracked> refB(&b);
    world.Step(kDt);
    world.Destroy(&b);
    EXPECT_EQ(o.GetComponents<Tracked>().size(), 2u) << "a component being destroyed is not found";
    EXPECT_EQ(b.destroyed, 0) << "removal waits for the end of the frame";
    world.Step(kDt);
    EXPECT_FALSE(refB);
    EXPECT_EQ(o.components().size(), 2u);
    world.Step(kDt);
    // Three steps, three updates: the neighbours miss no frame, not even the one in which the
    // component is removed.
    EXPECT_EQ(a.updates, 3);
    EXPECT_EQ(c.updates, 3);
    EXPECT_EQ(world.behaviourCount(), 2u);
}

TEST_F(DestroyTest, OnDestroyRunsOnceAndOnlyForAwokenComponents) {
    struct Case {
        bool active;
        int destroyed;
    };
    for (const Case k : {Case{true, 1}, Case{false, 0}}) {
        int destroyed = 0;
        SceneObject& o = world.CreateObject("Doomed");
        // Switched off before the component is added, so in the inactive case Awake does not run
        // and OnDestroy must not either.
        o.SetActive(k.active);
        // Derives from Component directly, so the rule is checked for something that is not a
        // Behaviour.
        struct Counting : Component {
            int* out = nullptr;
            void OnDestroy() override { ++*out; }
        };
        Counting& c = o.AddComponent<Counting>();
        // Has to be set before the object goes, because OnDestroy writes through it unchecked. It
        // points at a local of the loop body, while the world lives longer.
        c.out = &destroyed;
        // Asking twice, for the object and its component, with and without a delay, is harmless.
        world.Destroy(&o);
        world.Destroy(&o);
        world.Destroy(&c);
        world.Destroy(&o, 0.5f);
        world.Destroy(static_cast<SceneObject*>(nullptr));
        world.Destroy(static_cast<Component*>(nullptr), 1.0f);
        // The undelayed requests remove the object in the first step. The 0.5 s request would fall
        // due at frame 30, so 40 frames run past it and show that it does not count a second time.
        for (int i = 0; i < 40; ++i)
            world.Step(kDt);
        EXPECT_EQ(destroyed, k.destroyed) << "active " << k.active;
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

TEST_F(DestroyTest, HandleOfAReusedSlotDoesNotResolveToTheNewcomer) {
    SceneObject& old = world.CreateObject("Old");
    ObjectRef oldRef(&old);
    world.Destroy(&old);
    world.Step(kDt);
    SceneObject& fresh = world.CreateObject("Fresh");
    ObjectRef freshRef(&fresh);
    // Both handles carry the same index, so the index alone cannot tell the old object from the
    // new one. The old handle must still read empty.
    EXPECT_EQ(oldRef.handle().index, freshRef.handle().index) << "the slot is reused";
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(freshRef.get(), &fresh);
}

TEST_F(DestroyTest, BehavioursDestroyedMidListStopUpdatingAndTheRestKeepTheirOrder) {
    std::vector<int> order;
    std::vector<Tracked*> all;
    for (int i = 0; i < 6; ++i) {
        Tracked& t = world.CreateObject("B" + std::to_string(i)).AddComponent<Tracked>();
        // The number is captured by value, since each callback runs long after its turn of the
        // loop.
        t.onUpdate = [&order, i] { order.push_back(i); };
        all.push_back(&t);
    }
    world.Step(kDt);
    // One goes with its whole object and the other as a component whose object stays. Both must
    // leave the update list.
    world.Destroy(&all[1]->gameObject());
    world.Destroy(all[4]);
    world.Step(kDt);
    // The frame just run is the one that ends with the removals, so its entries are dropped and
    // only the next frame is compared.
    order.clear();
    world.Step(kDt);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 5}));
}

TEST_F(DestroyTest, SameNamedRootsLeaveInAnyOrderAndFindStillPicksTheFirst) {
    // Roots sharing a name and a tag, destroyed from the middle, the front and the back in one
    // frame, one of them by another's OnDestroy; the survivors keep their order.
    std::vector<SceneObject*> all;
    for (int i = 0; i < 8; ++i) {
        SceneObject& o = world.CreateObject("Casing");
        o.SetTag("Shell");
        o.AddComponent<Tracked>();
        all.push_back(&o);
    }
    world.Step(kDt);
    SceneObject* chained = all[6];
    // Asks for another object from inside its own OnDestroy, while the removals of the frame are
    // under way. That request has to be served in the same frame.
    struct Chain : public Behaviour {
        SceneObject* next = nullptr;
        void OnDestroy() override { world().Destroy(next); }
    };
    all[0]->AddComponent<Chain>().next = chained;
    // Three are asked for here and number 6 follows through the chain, so 8 - 4 leaves numbers 1,
    // 2, 4 and 5.
    for (int i : {3, 0, 7})
        world.Destroy(all[static_cast<std::size_t>(i)]);
    world.Step(kDt);
    EXPECT_EQ(world.roots().size(), 4u);
    EXPECT_EQ(world.objectCount(), 4u);
    EXPECT_EQ(world.Find("Casing"), all[1]);
    EXPECT_EQ(world.FindWithTag("Shell"), all[1]);
    EXPECT_EQ(world.FindGameObjectsWithTag("Shell"),
              (std::vector<SceneObject*>{all[1], all[2], all[4], all[5]}));
    // Switching off the first survivor moves the answer on to number 2, and renaming that one
    // moves it on to number 4.
    all[1]->SetActive(false);
    EXPECT_EQ(world.Find("Casing"), all[2]);
    all[2]->SetName("Renamed");
    EXPECT_EQ(world.Find("Casing"), all[4]);
    EXPECT_EQ(world.Find("Renamed"), all[2]);
}

// Best of three runs of `run(count)`, in seconds.
double BestSeconds(const std::function<void(int)>& run, int count) {
    // Larger than a run could take, so the first measurement replaces it.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run(count);
        // Takes the smallest time, because other work on the machine can make a run longer but not
        // shorter.
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

TEST(DestroyCostTest, PilesOfSameNamedObjectsLeaveInLinearTime) {
    // A pile four times larger may take about four times longer, never sixteen.
    auto pile = [](World& world, int count) {
        // Makes two objects per count, a root and its child, so 10000 means 20000 objects, with
        // one name shared by the roots and another by the children.
        for (int i = 0; i < count; ++i)
            world.CreateObject("Child", &world.CreateObject("Casing"));
    };
    struct Case {
        const char* how;
        std::function<void(int)> run;
    };
    const Case cases[] = {
        {"world torn down",
         [&](int n) {
             // The world is destroyed when the lambda returns, which is still inside the measured
             // time.
             World world;
             pile(world, n);
         }},
        {"destroyed in one frame",
         [&](int n) {
             World world;
             CurrentWorldScope scope(world);
             pile(world, n);
             // The pointers are copied out first, so the loop that calls Destroy does not walk the
             // world's own list of roots.
             std::vector<SceneObject*> roots;
             for (const auto& r : world.roots())
                 roots.push_back(r.get());
             for (SceneObject* r : roots)
                 world.Destroy(r);
             world.Step(kDt);
             EXPECT_EQ(world.objectCount(), 0u);
         }},
        {"scene swapped",
         [&](int n) {
             World world;
             world.SetActiveSceneId(1);
             pile(world, n);
             // The pile was made while scene 1 was active, so keeping scene 2 removes it all. The
             // count is checked without a step in between: this removal does not wait for the end
             // of a frame.
             world.DestroyScenesExcept(2);
             EXPECT_EQ(world.objectCount(), 0u);
         }},
    };
    for (const Case& c : cases) {
        const double small = BestSeconds(c.run, 10000);
        const double large = BestSeconds(c.run, 40000);
        // Eight lies between the factor of 4 for linear cost and 16 for quadratic cost. The extra
        // 0.05 s covers timer noise in short runs: 0.01 s for the small pile allows 0.13 s for the
        // large one.
        EXPECT_LT(large, 8.0 * small + 0.05)
            << c.how << ": " << small << " s, then " << large << " s";
    }
}

} // namespace
} // namespace engine
