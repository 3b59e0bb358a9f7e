// Bodies and colliders coming and going: removal, destruction, deactivation, moves, re-parenting.
#include "physics_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using physics_test::PhysicsScene;

// Checks that the simulation follows the scene while bodies and colliders are added, removed,
// switched off, moved or re-parented. The tests change the scene, run Steps so that the change
// reaches the simulation, then compare counts or cast a ray. This helper casts one straight down
// from a height of 50 and compares the name of the first object hit, so the y of its argument is
// ignored and a higher object hides a lower one. Counts of simulated objects include the floor,
// and a body together with its child colliders counts as one.
bool HitsAt(PhysicsScene& s, const glm::vec3& xz, const char* name) {
    RaycastHit hit;
    if (!Physics::Raycast(s.world, {xz.x, 50, xz.z}, {0, -1, 0}, 100, hit))
        return false;
    return hit.gameObject()->name() == name;
}

TEST(PhysicsLifecycle, RemovedRigidbodyLeavesItsColliderStatic) {
    PhysicsScene s;
    SceneObject& box = s.Box("Box", {0, 3, 0});
    s.Steps(1);
    // Read after the first step, since the box has already dropped a little by then.
    const float y = box.transform().position().y;
    s.world.Destroy(box.GetComponent<Rigidbody>());
    s.Steps(50);
    EXPECT_NEAR(box.transform().position().y, y, 1e-6f) << "no longer falls";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.gameObject(), &box);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(s.physics.bodyCount(), 0u);
    // The floor and the box: without its body, the box stays in the simulation as a static object.
    EXPECT_EQ(s.physics.simulatedObjectCount(), 2);
}

TEST(PhysicsLifecycle, RigidbodyAddedLaterTakesOverTheStaticCollider) {
    PhysicsScene s;
    SceneObject& crate = s.StaticBox("Crate", {0, 3, 0});
    s.Steps(5);
    crate.AddComponent<Rigidbody>();
    s.Steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // The crate must be counted once. A static copy left behind would make this 3.
    EXPECT_EQ(s.physics.simulatedObjectCount(), 2);
}

TEST(PhysicsLifecycle, StaticColliderFollowsItsMovedAndReparentedObject) {
    PhysicsScene s;
    SceneObject& crate = s.StaticBox("Crate", {0, 2, 0});
    s.Steps(1);
    ASSERT_TRUE(HitsAt(s, {0, 0, 0}, "Crate"));
    crate.transform().SetLocalPosition({5, 2, 0});
    s.Steps(1);
    EXPECT_TRUE(HitsAt(s, {5, 0, 0}, "Crate"));
    EXPECT_FALSE(HitsAt(s, {0, 0, 0}, "Crate"));
    // Under a moved, scaled parent: world pose and scale follow.
    SceneObject& cart = s.world.CreateObject("Cart");
    cart.transform().SetLocalPosition({-5, 0, 0});
    cart.transform().SetLocalScale({3, 1, 3});
    crate.SetParent(&cart, false);
    crate.transform().SetLocalPosition({0, 2, 0});
    s.Steps(1);
    // Scaled to 3 m around x = −5, the box reaches from −6.5 to −3.5. Unscaled it would end at
    // −5.5, and the ray at −6.4 would miss it.
    EXPECT_TRUE(HitsAt(s, {-6.4f, 0, 0}, "Crate")) << "1 m box scaled to 3 m";
    EXPECT_FALSE(HitsAt(s, {5, 0, 0}, "Crate"));
}

TEST(PhysicsLifecycle, ColliderReparentedUnderABodyJoinsIt) {
    PhysicsScene s;
    SceneObject& target = s.Box("Target", {0, 3, 0});
    SceneObject& stuck = s.StaticBox("Stuck", {3, 3, 0});
    s.Steps(1);
    // The second argument keeps the world position, so the ray at x = 3 still finds the collider.
    stuck.SetParent(&target, true);
    s.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {3, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.rigidbody, target.GetComponent<Rigidbody>());
    // A hit on a child collider gives the transform of the object that owns the body.
    EXPECT_EQ(hit.transform, &target.transform());
    s.Steps(150);
    EXPECT_LT(stuck.transform().position().y, 1.0f) << "falls with the body it joined";
}

TEST(PhysicsLifecycle, DestroyedAndDeactivatedObjectsLeaveTheWorld) {
    PhysicsScene s;
    SceneObject& body = s.Box("Body", {0, 3, 0});
    SceneObject& part = s.world.CreateObject("Part", &body);
    part.transform().SetLocalPosition({1, 0, 0});
    part.AddComponent<SphereCollider>();
    SceneObject& wall = s.StaticBox("Wall", {4, 1, 0});
    s.Steps(5);
    EXPECT_EQ(s.physics.simulatedObjectCount(), 3); // floor, body (compound), wall

    wall.SetActive(false);
    s.Steps(1);
    EXPECT_EQ(s.physics.simulatedObjectCount(), 2);
    EXPECT_FALSE(HitsAt(s, {4, 0, 0}, "Wall"));
    wall.SetActive(true);
    s.Steps(1);
    EXPECT_TRUE(HitsAt(s, {4, 0, 0}, "Wall"));

    s.world.Destroy(&body);
    s.Steps(1);
    EXPECT_EQ(s.physics.bodyCount(), 0u);
    // The floor's and the wall's. Destroying the body's object took its own box and the child's
    // sphere with it.
    EXPECT_EQ(s.physics.colliderCount(), 2u);
    EXPECT_EQ(s.physics.simulatedObjectCount(), 2);
    s.Steps(5); // stepping after the removal touches nothing freed (checked under ASan)
    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::RaycastAll(s.world, {0, 10, 0}, {0, -1, 0}, 100, hits), 1);
}

TEST(PhysicsLifecycle, ShapesAreSharedAndFreedWithTheirLastCollider) {
    PhysicsScene s;
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 10; ++i)
        boxes.push_back(&s.Box("Box", {float(i) * 2, 3, 5}));
    s.Steps(1);
    // Ten equal boxes share a single shape, so the count follows the distinct sizes and not the
    // number of colliders.
    EXPECT_EQ(s.physics.shapeCount(), 2u); // the floor's and one 1 m box
    for (SceneObject* b : boxes)
        s.world.Destroy(b);
    s.Steps(2);
    EXPECT_EQ(s.physics.shapeCount(), 1u);
}

TEST(PhysicsLifecycle, ZeroSizedColliderLogsOnceAndStillWorks) {
    PhysicsScene s;
    auto sink = std::make_shared<MemorySink>();
    Log::AddSink(sink);
    s.StaticBox("Flat", {0, 2, 0}, {1, 0, 1});
    // Three steps but one error expected: the message must not repeat with every step.
    s.Steps(3);
    Log::RemoveSink(sink);
    EXPECT_EQ(sink->ErrorCount(), 1);
    // The ray must still find the flat box, so a size of zero in y may not drop the collider from
    // the simulation.
    EXPECT_TRUE(HitsAt(s, {0, 0, 0}, "Flat"));
}

} // namespace
