// Collision-begin events: once per contact that begins, to both sides, after the step.
#include "physics_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace engine;
using physics_test::CollisionRecorder;
using physics_test::PhysicsScene;

// Checks when collision-begin callbacks fire and what they carry. Recorders placed on the objects
// count the calls and keep the last Collision, and the tests let things fall, step the scene and
// compare counts and contents. A contact that lasts is reported once, one that begins again after
// a separation is reported again, and overlapping pairs without a dynamic body are not reported.
// Two behaviours defined here re-parent their object, remove its body or destroy it from within
// the callback, so event delivery has to cope with a scene that changes under it.
TEST(PhysicsCollision, DroppedBoxReportsOneBeginToBothObjects) {
    PhysicsScene s;
    auto& onFloor = s.floor.AddComponent<CollisionRecorder>();
    SceneObject& box = s.Box("Box", {0, 2, 0});
    auto& onBox = box.AddComponent<CollisionRecorder>();
    auto& disabled = box.AddComponent<CollisionRecorder>();
    disabled.SetEnabled(false);
    s.Steps(200);

    EXPECT_EQ(onBox.count, 1);
    EXPECT_EQ(onFloor.count, 1);
    EXPECT_EQ(disabled.count, 0);

    const Collision& c = onBox.last;
    EXPECT_EQ(&c.gameObject(), &s.floor);
    // The floor has a collider but no body, so rigidbody is null here. Handlers have to check it
    // before use.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.collider, s.floor.GetComponent<BoxCollider>());
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f) << "towards the receiver";
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    // Falling 1.5 m gives √(2 × 9.81 × 1.5) ≈ 5.4 m/s. The value is the other object's velocity as
    // seen by the receiver, so it points up for the falling box.
    EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the floor comes up at the falling box";

    const Collision& f = onFloor.last;
    EXPECT_EQ(&f.gameObject(), &box);
    EXPECT_EQ(f.rigidbody, box.GetComponent<Rigidbody>());
    ASSERT_FALSE(f.contacts.empty());
    // The same contact seen from the other side: the normal is turned round to point at this
    // receiver.
    EXPECT_NEAR(f.contacts[0].normal.y, -1.0f, 1e-3f);
}

TEST(PhysicsCollision, CompoundBodyReportsToTheBodysObjectNamingTheChildCollider) {
    PhysicsScene s;
    SceneObject& body = s.world.CreateObject("Body");
    body.transform().SetLocalPosition({0, 2, 0});
    body.AddComponent<Rigidbody>();
    auto& onBody = body.AddComponent<CollisionRecorder>();
    SceneObject& foot = s.world.CreateObject("Foot", &body);
    foot.transform().SetLocalPosition({0, -0.5f, 0});
    foot.AddComponent<BoxCollider>().SetSize({1, 0.2f, 1});
    auto& onFoot = foot.AddComponent<CollisionRecorder>();
    SceneObject& head = s.world.CreateObject("Head", &body); // a second child: a true compound
    head.transform().SetLocalPosition({0, 0.5f, 0});
    head.AddComponent<SphereCollider>().SetRadius(0.3f);
    auto& onFloor = s.floor.AddComponent<CollisionRecorder>();
    s.Steps(150);
    EXPECT_EQ(onBody.count, 1);
    // The event goes to the object that owns the body. A handler on a child that only has a
    // collider is not called, although that child's collider is the one named in the event.
    EXPECT_EQ(onFoot.count, 0);
    ASSERT_EQ(onFloor.count, 1);
    EXPECT_EQ(onFloor.last.collider, foot.GetComponent<BoxCollider>());
    EXPECT_EQ(&onFloor.last.gameObject(), &body);
    // The foot is 0.2 thick, so its centre rests at 0.1.
    EXPECT_NEAR(foot.transform().position().y, 0.1f, 0.02f);
}

TEST(PhysicsCollision, EachSeparateImpactBeginsAgain) {
    PhysicsScene s;
    SceneObject& ball = s.world.CreateObject("Ball");
    ball.transform().SetLocalPosition({0, 1, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    auto& rec = ball.AddComponent<CollisionRecorder>();
    s.Steps(60);
    EXPECT_EQ(rec.count, 1);
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 4, 0}); // thrown up: leaves and lands again
    // Thrown up at 4 m/s, the ball is back after about 0.8 s. The 2 s run here therefore contains
    // one further landing.
    s.Steps(100);
    EXPECT_EQ(rec.count, 2);
}

// Sticks into what it hits, as a projectile does: re-parents and drops its own body.
class Sticker : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        // The hit is counted first, then contacts is checked, because the code below reads its
        // first element.
        if (c.contacts.empty())
            return;
        gameObject().SetParent(&c.transform().gameObject(), true);
        transform().SetPosition(c.contacts[0].point);
        // This is the body that was hit, and it is null for static objects. The push is given in
        // the middle of event delivery.
        if (c.rigidbody)
            c.rigidbody->AddForceAtPosition(transform().forward() * 100.0f, c.contacts[0].point);
        // Removes the arrow's own body only. Its collider stays and, being under the target now,
        // becomes part of the target's body.
        world().Destroy(gameObject().GetComponent<Rigidbody>());
    }
    int hits = 0;
};

// Destroys its own object on the first impact.
class SelfDestroyer : public Behaviour {
public:
    void OnCollisionEnter(const Collision&) override {
        ++hits;
        world().Destroy(&gameObject());
    }
    int hits = 0;
};

TEST(PhysicsCollision, HandlersMayReparentAndRemoveBodiesDuringDispatch) {
    PhysicsScene s;
    SceneObject& target = s.Box("Target", {0, 0.5f, 0}, 2.0f);
    SceneObject& arrow = s.world.CreateObject("Arrow");
    arrow.transform().SetLocalPosition({0, 3, 0});
    arrow.AddComponent<Rigidbody>().SetMass(0.05f);
    arrow.AddComponent<BoxCollider>().SetSize({0.05f, 0.05f, 0.5f});
    auto& sticker = arrow.AddComponent<Sticker>();
    auto& onTarget = target.AddComponent<CollisionRecorder>();
    s.Steps(10); // several fixed steps per frame after the hit must not crash either
    // Each frame of 0.06 s runs three fixed steps.
    for (int i = 0; i < 20; ++i)
        s.world.Step(0.06f);
    EXPECT_EQ(sticker.hits, 1);
    // Counted by name because the target also rests on the floor, and that contact reaches the
    // same recorder.
    EXPECT_EQ(std::count(onTarget.otherNames.begin(), onTarget.otherNames.end(), "Arrow"), 1);
    EXPECT_EQ(arrow.parent(), &target);
    EXPECT_EQ(arrow.GetComponent<Rigidbody>(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.transform, &target.transform()) << "its collider now belongs to the target";
}

TEST(PhysicsCollision, HandlerDestroyingItsObjectLeavesTheWorldClean) {
    PhysicsScene s;
    auto& onFloor = s.floor.AddComponent<CollisionRecorder>();
    std::vector<SelfDestroyer*> destroyers;
    for (int i = 0; i < 5; ++i) {
        // Starting heights rise from 1.0 to 2.2, so the boxes land and vanish in different steps,
        // while spacing them 2 m apart keeps them from touching each other.
        SceneObject& o = s.Box("Bomb", {float(i) * 2 - 4, 1 + float(i) * 0.3f, 0});
        destroyers.push_back(&o.AddComponent<SelfDestroyer>());
        o.AddComponent<SelfDestroyer>(); // a second handler on the same object still runs
    }
    for (int i = 0; i < 60; ++i)
        s.world.Step(0.05f);
    // The floor is told of all five impacts, even though each box destroys itself while its own
    // event is being handled.
    EXPECT_EQ(onFloor.count, 5);
    EXPECT_EQ(s.physics.bodyCount(), 0u);
    // Only the floor is left, in the simulation and in the scene alike.
    EXPECT_EQ(s.physics.simulatedObjectCount(), 1);
    EXPECT_EQ(s.world.objectCount(), 1u);
}

TEST(PhysicsCollision, StaticAndKinematicPairsReportNothing) {
    PhysicsScene s;
    auto& onFloor = s.floor.AddComponent<CollisionRecorder>();
    // With its centre at 0.4, the box reaches 0.1 below the floor's surface, so an overlap does
    // exist from the start.
    SceneObject& k = s.Box("Kinematic", {0, 0.4f, 0}); // overlaps the floor
    k.GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto& onK = k.AddComponent<CollisionRecorder>();
    s.StaticBox("Overlapping", {0, 0, 3});
    s.Steps(20);
    EXPECT_EQ(onFloor.count, 0);
    EXPECT_EQ(onK.count, 0);
}

} // namespace
