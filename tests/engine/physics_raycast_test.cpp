// Ray casts: hits, misses, length, rays from inside, triggers and which transform a hit names.
#include "physics_test_util.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace engine;
using physics_test::PhysicsScene;

// All rows share one scene, so each result must hold with the floor, crate, ball and pipe present
// together. The rays along y 1, for example, pass under the crate, whose bottom is at y 1.5.
TEST(PhysicsRaycast, HitsMissesAndLength) {
    PhysicsScene s;
    s.StaticBox("Crate", {0, 2, 0});                             // spans y 1.5 .. 2.5
    s.world.CreateObject("Ball").AddComponent<SphereCollider>(); // r 0.5 at the origin...
    s.world.Find("Ball")->transform().SetLocalPosition({5, 1, 0});
    SceneObject& pipe = s.world.CreateObject("Pipe"); // along X, from x 8.5 to 11.5
    pipe.transform().SetLocalPosition({10, 1, 0});
    auto& capsule = pipe.AddComponent<CapsuleCollider>();
    capsule.SetHeight(3);
    // Direction 0 lays the capsule along X. Its height counts the round caps, so 3 m centred on x
    // 10 ends at 8.5 and 11.5.
    capsule.SetDirection(0);
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float maxDistance;
        const char* hitObject; // null: a miss
        // Measured in metres along the normalised direction, whatever the length of the vector
        // given. Rows that miss put 0 here and it is not read.
        float distance;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // From y 10 the crate's top at 2.5 is 7.5 m away, so limits of 7.4 and 7.6 bracket the hit. A
    // ray that starts inside a collider ignores that collider: from the crate's centre at y 2 it
    // goes on to the floor 2 m below.
    const Case cases[] = {
        {"down onto the crate", {0, 10, 0}, {0, -1, 0}, 100, "Crate", 7.5f},
        {"unnormalised direction", {0, 10, 0}, {0, -3, 0}, 100, "Crate", 7.5f},
        {"no length limit", {0, 10, 0}, {0, -1, 0}, inf, "Crate", 7.5f},
        {"up into nothing", {0, 10, 0}, {0, 1, 0}, 100, nullptr, 0},
        {"stops short of it", {0, 10, 0}, {0, -1, 0}, 7.4f, nullptr, 0},
        {"just reaches it", {0, 10, 0}, {0, -1, 0}, 7.6f, "Crate", 7.5f},
        {"sideways at the sphere", {0, 1, 0}, {1, 0, 0}, 100, "Ball", 4.5f},
        {"down onto the capsule's side", {10, 10, 0}, {0, -1, 0}, 100, "Pipe", 8.5f},
        {"along the capsule onto its cap", {20, 1, 0}, {-1, 0, 0}, 100, "Pipe", 8.5f},
        {"from inside the crate: on to the floor", {0, 2, 0}, {0, -1, 0}, 100, "Floor", 2.0f},
        {"from inside the sphere: nothing beyond", {5, 1, 0}, {-1, 0, 0}, 100, nullptr, 0},
        {"from inside the floor", {0, -0.5f, 0}, {0, -1, 0}, 100, nullptr, 0},
        {"zero length", {0, 10, 0}, {0, -1, 0}, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        // A fresh hit for each row keeps an earlier row's collider out of the null check made on a
        // miss.
        RaycastHit hit;
        // No step has run yet, so the cast must find colliders that were added just before it.
        const bool found = Physics::Raycast(s.world, c.origin, c.direction, c.maxDistance, hit);
        // This has to be an assertion that stops the test, because the lines after the miss branch
        // use the object that was hit.
        ASSERT_EQ(found, c.hitObject != nullptr) << c.name;
        if (!found) {
            EXPECT_EQ(hit.collider, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(hit.gameObject()->name(), c.hitObject) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        // The direction (0, -3, 0) becomes (0, -1, 0), so the expected point is y 10 - 7.5 = 2.5.
        // Without this the point would be looked for three times too far along.
        const glm::vec3 unit = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + unit * c.distance)), 0.0f, 1e-3f) << c.name;
        // Every hit in the table strikes its surface head-on, so the normal is exactly opposite to
        // the ray. A row with a slanting hit would need an expected normal of its own.
        EXPECT_NEAR(glm::dot(hit.normal, -unit), 1.0f, 1e-3f) << c.name;
    }
}

TEST(PhysicsRaycast, ZeroDirectionLogsAndMisses) {
    PhysicsScene s;
    auto sink = std::make_shared<MemorySink>();
    // The sink listens only around the cast, so the count of one error belongs to the zero
    // direction alone. The shared pointer keeps it readable after it is removed.
    Log::AddSink(sink);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(s.world, {0, 5, 0}, {0, 0, 0}, 10, hit));
    Log::RemoveSink(sink);
    EXPECT_EQ(sink->ErrorCount(), 1);
}

TEST(PhysicsRaycast, HitTransformIsTheBodysObjectForAChildCollider) {
    PhysicsScene s;
    SceneObject& gun = s.world.CreateObject("Gun");
    gun.transform().SetLocalPosition({0, 3, 0});
    Rigidbody& rb = gun.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    SceneObject& barrel = s.world.CreateObject("Barrel", &gun);
    // Child positions add to the gun's, so the barrel is centred at (2, 3, 0) and the top of its 1
    // m box is at y 3.5.
    barrel.transform().SetLocalPosition({2, 0, 0});
    BoxCollider& barrelBox = barrel.AddComponent<BoxCollider>();
    SceneObject& grip = s.world.CreateObject("Grip", &gun); // two children: a compound shape
    grip.transform().SetLocalPosition({-1, 0, 0});
    // The turn gives the grip a rotation of its own within the compound. A sphere looks the same
    // when turned, so its top stays at y 3.5 and the expected point is simple.
    grip.transform().SetLocalEulerAngles({0, 0, 30});
    SphereCollider& gripBall = grip.AddComponent<SphereCollider>();
    // A static collider under a plain parent names its own object.
    SceneObject& shelf = s.world.CreateObject("Shelf");
    shelf.transform().SetLocalPosition({-4, 0, 0});
    SceneObject& plank = s.world.CreateObject("Plank", &shelf);
    plank.transform().SetLocalPosition({0, 3, 0});
    plank.AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {2, 10, 0}, {0, -1, 0}, 100, hit));
    // The collider tells which child was struck, while the rigidbody and the transform name the
    // object that carries the body.
    EXPECT_EQ(hit.collider, &barrelBox);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.transform, &gun.transform());
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(s.world, {-1, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &gripBall);
    EXPECT_EQ(hit.transform, &gun.transform());
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast(s.world, {-4, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // With no rigidbody above it, the hit falls back to the collider's own object and does not
    // climb to the shelf.
    EXPECT_EQ(hit.transform, &plank.transform());
    EXPECT_EQ(hit.gameObject()->tag(), "Untagged");
}

TEST(PhysicsRaycast, TriggersAreSkippedUnlessAsked) {
    PhysicsScene s;
    s.StaticBox("Zone", {0, 2, 0}).GetComponent<BoxCollider>()->SetIsTrigger(true);
    RaycastHit hit;
    // The trigger spans y 1.5 to 2.5 in the ray's path, yet the default cast passes through it to
    // the floor.
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Floor");
    ASSERT_TRUE(s.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, TriggerHits::Hit));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
}

TEST(PhysicsRaycast, RaycastAllListsEveryColliderNearestFirst) {
    PhysicsScene s;
    s.StaticBox("Upper", {0, 6, 0});
    s.StaticBox("Lower", {0, 3, 0});
    std::vector<RaycastHit> hits;
    // The floor was created first and must come last, so the order has to come from distance and
    // not from creation. The assertion also guards the indexing below.
    ASSERT_EQ(Physics::RaycastAll(s.world, {0, 10, 0}, {0, -1, 0}, 100, hits), 3);
    EXPECT_EQ(hits[0].gameObject()->name(), "Upper");
    EXPECT_EQ(hits[1].gameObject()->name(), "Lower");
    EXPECT_EQ(hits[2].gameObject()->name(), "Floor");
    EXPECT_NEAR(hits[1].distance, 6.5f, 1e-3f);
}

TEST(PhysicsRaycast, RaySeesAFallingBodyWhereItIsNow) {
    PhysicsScene s;
    SceneObject& box = s.Box("Falling", {0, 20, 0});
    s.Steps(50); // a second of falling: it has moved about 5 m
    // Read after the steps: about 4.9 m of fall leaves the box near y 15, still clear of the
    // floor. A cast against its starting place would report y 20.5 instead.
    const float y = box.transform().position().y;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, {0, 30, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.gameObject(), &box);
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

} // namespace
