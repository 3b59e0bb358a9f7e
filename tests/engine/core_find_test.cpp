// Find and FindWithTag: active objects only, the first in the fixed order (roots in creation
// order, depth first), kept in step with renames, re-parenting, activation and destruction.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

class FindTest : public ::testing::Test {
protected:
    World world;
    CurrentWorldScope scope{world};
};

/// The answer a plain walk of the tree gives; the index must always agree with it.
SceneObject* FreshSearch(World& world, std::string_view key, bool byTag) {
    SceneObject* found = nullptr;
    world.VisitActive([&](SceneObject& o) {
        if ((byTag ? o.tag() : o.name()) == key)
            found = &o;
        // Returning false ends the walk, so the first match in visiting order is kept. With no
        // match the result is null, just as Find gives.
        return found == nullptr;
    });
    return found;
}

TEST_F(FindTest, SeesOnlyObjectsActiveInHierarchy) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root);
    SceneObject& leaf = world.CreateObject("Leaf", &mid);
    leaf.SetTag("Target");
    struct Case {
        SceneObject* toggled;
        bool found;
    };
    // Switches off the leaf itself, its parent and then the root. Each alone must hide the leaf,
    // and each is switched on again before the next case.
    for (const Case k : {Case{&leaf, false}, Case{&mid, false}, Case{&root, false}}) {
        k.toggled->SetActive(false);
        EXPECT_EQ(world.Find("Leaf") != nullptr, k.found) << k.toggled->name() << " off";
        EXPECT_EQ(world.FindWithTag("Target") != nullptr, k.found) << k.toggled->name() << " off";
        k.toggled->SetActive(true);
        EXPECT_EQ(world.Find("Leaf"), &leaf) << k.toggled->name() << " back on";
        EXPECT_EQ(world.FindWithTag("Target"), &leaf);
    }
    EXPECT_EQ(world.Find("Nobody"), nullptr);
    EXPECT_EQ(world.FindWithTag("Nothing"), nullptr);
}

TEST_F(FindTest, FollowsRenamesAndRetags) {
    SceneObject& o = world.CreateObject("Before");
    o.SetName("After");
    EXPECT_EQ(world.Find("Before"), nullptr);
    EXPECT_EQ(world.Find("After"), &o);
    // Going back to a name used before must bring its old entry into use again.
    o.SetName("Before");
    EXPECT_EQ(world.Find("Before"), &o);
    // A new object is findable under the tag "Untagged" without having been given one.
    EXPECT_EQ(world.FindWithTag("Untagged"), &o);
    o.SetTag("Player");
    EXPECT_EQ(world.FindWithTag("Untagged"), nullptr);
    EXPECT_EQ(world.FindWithTag("Player"), &o);
    EXPECT_TRUE(o.CompareTag("Player"));
}

TEST_F(FindTest, AmongDuplicatesTheFirstInDepthFirstOrderWins) {
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    SceneObject& deepInA = world.CreateObject("X", &world.CreateObject("A1", &a));
    SceneObject& rootX = world.CreateObject("X");
    SceneObject& inB = world.CreateObject("X", &b);
    EXPECT_EQ(world.Find("X"), &deepInA) << "the first root's subtree comes before later roots";
    deepInA.SetActive(false);
    // This one was created last, yet it wins over the root named X because its root B comes before
    // that root.
    EXPECT_EQ(world.Find("X"), &inB);
    deepInA.SetActive(true);
    // Moving the first one after the others changes which is first.
    deepInA.SetParent(&b);
    EXPECT_EQ(world.Find("X"), &inB);
    // Leaves the moved object as the child of B with this name, so it comes first again.
    inB.SetParent(&rootX);
    EXPECT_EQ(world.Find("X"), &deepInA);
    // A detached object goes to the end of the roots, behind the root named X.
    deepInA.SetParent(nullptr);
    EXPECT_EQ(world.Find("X"), &rootX);
    // With the root renamed, its child still comes before the detached object, which is now the
    // last root.
    rootX.SetName("Y");
    EXPECT_EQ(world.Find("X"), &inB);
}

TEST_F(FindTest, TagQueriesReturnTheFixedOrder) {
    SceneObject& r1 = world.CreateObject("R1");
    SceneObject& r2 = world.CreateObject("R2");
    SceneObject& c2 = world.CreateObject("C2", &r2);
    SceneObject& c1 = world.CreateObject("C1", &r1);
    // Tags are set in an order that is neither creation order nor tree order, so a list kept in
    // tagging order would fail the comparison below.
    for (SceneObject* o : {&r2, &c2, &c1, &r1})
        o->SetTag("Enemy");
    EXPECT_EQ(world.FindWithTag("Enemy"), &r1);
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"),
              (std::vector<SceneObject*>{&r1, &c1, &r2, &c2}));
    // The child is hidden along with its root, although its own active flag was not touched.
    r1.SetActive(false);
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<SceneObject*>{&r2, &c2}));
}

TEST_F(FindTest, DestroyedObjectsLeaveTheIndex) {
    SceneObject& first = world.CreateObject("Dup");
    SceneObject& second = world.CreateObject("Dup");
    world.Destroy(&first);
    EXPECT_EQ(world.Find("Dup"), &first) << "found until it is removed at the end of the frame";
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(world.Find("Dup"), &second);
}

// Random edits of a small tree, comparing every lookup with a plain walk after each edit.
TEST_F(FindTest, AgreesWithAFreshSearchThroughRandomEdits) {
    const char* names[] = {"A", "B", "C"};
    const char* tags[] = {"Untagged", "T1", "T2"};
    // A fixed seed makes the edits repeat from run to run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(7);
    // Gives 0 to n - 1, so n must not be zero.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<ObjectRef> objects;
    // The handles of removed objects stay in the list and resolve to null, so they are filtered
    // out here. Objects waiting for removal are left out too, and are not edited further.
    auto live = [&]() {
        std::vector<SceneObject*> out;
        for (auto& r : objects)
            if (SceneObject* o = r.get(); o && !o->IsDestroying())
                out.push_back(o);
        return out;
    };
    for (int step = 0; step < 600; ++step) {
        std::vector<SceneObject*> all = live();
        SceneObject* some = all.empty()
                                ? nullptr
                                : all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
        // With fewer than four live objects the step always creates one. The other cases can
        // therefore use the picked object without a null check.
        switch (all.size() < 4 ? 0 : pick(7)) {
        case 0: {
            SceneObject* parent = pick(2) ? some : nullptr;
            objects.emplace_back(&world.CreateObject(names[pick(3)], parent));
            break;
        }
        case 1:
            some->SetName(names[pick(3)]);
            break;
        case 2:
            some->SetTag(tags[pick(3)]);
            break;
        case 3:
            some->SetActive(!some->activeSelf());
            break;
        case 4:
            // The new parent may be the object itself or one of its descendants. Whatever
            // SetParent does with such a request, both searches must agree afterwards.
            some->SetParent(pick(3)
                                ? all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))]
                                : nullptr,
                            pick(2) == 0);
            break;
        case 5:
            // The object stays in the tree until case 6 steps the world, so the lookups in between
            // also cover objects waiting for removal.
            world.Destroy(some);
            break;
        case 6:
            world.Step(1.0f / 60.0f);
            break;
        }
        // Compares three names and three tags after each edit. ASSERT stops at the first
        // difference, so the step reported is the edit that caused it.
        for (const char* n : names)
            ASSERT_EQ(world.Find(n), FreshSearch(world, n, false))
                << "name " << n << " at step " << step;
        for (const char* t : tags)
            ASSERT_EQ(world.FindWithTag(t), FreshSearch(world, t, true))
                << "tag " << t << " at step " << step;
    }
}

} // namespace
} // namespace engine
