// Rigid bodies: fixed steps, forces, torques, drag, gravity and resting on a floor.
#include "physics_test_util.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"
#include "tests/support/harness.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using physics_test::PhysicsScene;

// Expected speeds are worked out with this step, so it has to match the one the world uses: 10 N
// on 1 kg for one step gives 0.2 m/s.
constexpr float kStep = 0.02f;

TEST(PhysicsSteps, FixedStepsFollowScaledFrameTime) {
    struct Case {
        float frame;
        float timeScale;
        int frames;
        int steps;
    };
    // Time left over is kept between frames. With two frames of 0.05 the first runs two steps and
    // leaves 0.01, and the second has 0.06 and runs three.
    const Case cases[] = {
        {0.02f, 1.0f, 1, 1},  // one frame of exactly one step
        {0.01f, 1.0f, 1, 0},  // a short frame runs none...
        {0.01f, 1.0f, 2, 1},  // ...and its time carries over
        {0.1f, 1.0f, 1, 5},   // a long frame runs several
        {0.05f, 1.0f, 2, 5},  // 0.05 + 0.05: the half step carries over
        {0.02f, 0.5f, 4, 2},  // slowed time
        {0.02f, 0.0f, 10, 0}, // frozen time
    };
    for (const Case& c : cases) {
        // Each case gets a new scene, since a remainder from the one before would shift its step
        // count.
        PhysicsScene s;
        s.world.time().timeScale = c.timeScale;
        s.Steps(c.frames, c.frame);
        EXPECT_EQ(s.physics.stepCount(), c.steps)
            << c.frame << " x" << c.frames << " @" << c.timeScale;
    }
}

TEST(PhysicsSteps, EachStepIntegratesGravityOverTwentyMilliseconds) {
    PhysicsScene s;
    // From 50 m up the box cannot reach the floor during the test, so gravity alone sets its
    // speed.
    Rigidbody& rb = *s.Box("Box", {0, 50, 0}).GetComponent<Rigidbody>();
    s.Steps(1, 0.1f); // five steps in one frame
    // Five steps of 9.81 * 0.02 add up to 0.981 m/s downwards.
    EXPECT_NEAR(rb.velocity().y, -9.81f * kStep * 5, 1e-4f);
}

TEST(PhysicsBody, DroppedBoxComesToRestOnTheFloor) {
    PhysicsScene s;
    SceneObject& box = s.Box("Box", {0.3f, 2.0f, -0.2f});
    // The fall of 1.5 m takes about 0.55 s; 150 steps are 3 s, which leaves time to settle.
    s.Steps(150);
    // The floor's top is at height 0, so a cube one metre high rests with its centre at 0.5.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.transform().position().x, 0.3f, 0.01f);
    EXPECT_LT(glm::length(box.GetComponent<Rigidbody>()->velocity()), 0.05f);
    const glm::vec3 up = box.transform().up();
    EXPECT_GT(std::abs(up.y), 0.999f) << "a flat landing stays flat";
}

TEST(PhysicsForces, ContinuousForceActsForOneStepThenClears) {
    struct Case {
        float mass;
        glm::vec3 force;
        int calls; // AddForce calls before the step (they add up)
    };
    const Case cases[] = {
        {1.0f, {10, 0, 0}, 1},
        {0.01f, {0, 0, 0.5f}, 1}, // a casing's push
        {4.0f, {0, 20, -8}, 3},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        SceneObject& o = s.Box("Body", {0, 5, 0}, c.mass);
        Rigidbody& rb = *o.GetComponent<Rigidbody>();
        // Without gravity the applied force is the only thing that changes the velocity.
        rb.SetUseGravity(false);
        // Added in the frame the body appears, before it has been simulated once.
        for (int i = 0; i < c.calls; ++i)
            rb.AddForce(c.force);
        s.Steps(1);
        // Speed gained is force times step over mass: 0.5 N on the 0.01 kg body gives 1 m/s, and
        // three calls of (0, 20, -8) on 4 kg give (0, 0.3, -0.12).
        const glm::vec3 expected = c.force * float(c.calls) * kStep / c.mass;
        // The tolerance is a thousandth of the expected speed, so heavy and light bodies are held
        // to the same relative accuracy.
        EXPECT_NEAR(glm::length(rb.velocity() - expected), 0.0f, 1e-3f * glm::length(expected))
            << "mass " << c.mass;
        // If the force stayed on, three more steps would bring the speed to four times the
        // expected value.
        s.Steps(3);
        EXPECT_NEAR(glm::length(rb.velocity() - expected), 0.0f, 1e-3f * glm::length(expected))
            << "the force is cleared after its step";
    }
}

TEST(PhysicsForces, ForceWaitsForTheNextStepWhenAFrameRunsNone) {
    PhysicsScene s;
    Rigidbody& rb = *s.Box("Body", {0, 5, 0}).GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    s.Steps(1);
    rb.AddForce({0, 0, 10});
    // Half a step of time runs no step, so the force has to be kept and the velocity is still
    // exactly zero.
    s.Steps(1, 0.01f);
    EXPECT_EQ(rb.velocity().z, 0.0f);
    // The second half completes 0.02 s. The force then acts for one whole step, giving 0.2 m/s,
    // not for the two frames it waited through.
    s.Steps(1, 0.01f);
    EXPECT_NEAR(rb.velocity().z, 10 * kStep, 1e-4f);
}

TEST(PhysicsForces, ForceAtAPointOffTheCentreTurnsTheBody) {
    PhysicsScene s;
    Rigidbody& centre = *s.Box("Centre", {-3, 5, 0}).GetComponent<Rigidbody>();
    Rigidbody& edge = *s.Box("Edge", {3, 5, 0}).GetComponent<Rigidbody>();
    for (Rigidbody* rb : {&centre, &edge}) {
        rb->SetUseGravity(false);
        // Angular drag would take a little off the spin in the same step and blur the comparison
        // with the formula.
        rb->SetAngularDrag(0.0f);
    }
    centre.AddForceAtPosition({0, 0, 10}, {-3, 5, 0});
    edge.AddForceAtPosition({0, 0, 10}, {3.5f, 5, 0}); // half a metre right of the centre
    s.Steps(1);
    EXPECT_NEAR(centre.velocity().z, 10 * kStep, 1e-4f);
    EXPECT_NEAR(glm::length(centre.angularVelocity()), 0.0f, 1e-6f);
    // The point of attack changes only the turning; the linear speed matches the body pushed
    // through its centre.
    EXPECT_NEAR(edge.velocity().z, 10 * kStep, 1e-4f);
    // Torque r × F = (0.5, 0, 0) × (0, 0, 10) = (0, −5, 0); a 1 kg 1 m cube has I = 1/6.
    EXPECT_NEAR(edge.angularVelocity().y, -5.0f * 6.0f * kStep, 1e-3f);
    EXPECT_NEAR(edge.angularVelocity().x, 0.0f, 1e-5f);
}

TEST(PhysicsForces, RelativeForceAndTorqueUseTheBodysOwnAxes) {
    PhysicsScene s;
    SceneObject& o = s.Box("Turned", {0, 5, 0});
    // The turn is made before the first step, so the body enters the simulation with these axes.
    o.transform().SetLocalEulerAngles({0, 90, 0}); // own +Z is world +X
    Rigidbody& rb = *o.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetAngularDrag(0.0f);
    rb.AddRelativeForce({0, 0, 2});
    rb.AddRelativeTorque({1, 0, 0}); // own +X is world −Z
    s.Steps(1);
    EXPECT_NEAR(rb.velocity().x, 2 * kStep, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-5f);
    const glm::vec3 w = rb.angularVelocity();
    // A torque of 1 on I = 1/6 is 6 rad/s², which over one step makes 0.12 rad/s, here around
    // negative Z.
    EXPECT_NEAR(w.z, -6.0f * kStep, 1e-3f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    // World-axis versions for contrast.
    rb.SetVelocity({0, 0, 0});
    rb.AddForce({0, 0, 2});
    s.Steps(1);
    EXPECT_NEAR(rb.velocity().z, 2 * kStep, 1e-4f);
}

TEST(PhysicsForces, DragSlowsLinearMotionPerStep) {
    PhysicsScene s;
    Rigidbody& rb = *s.Box("Body", {0, 5, 0}).GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetDrag(5.0f);
    rb.SetVelocity({10, 0, 0});
    s.Steps(1);
    // Drag is one linear factor per step, 1 - 5 * 0.02 = 0.9, which leaves 9 m/s. An exponential
    // decay would leave about 9.05 and fail the tolerance.
    EXPECT_NEAR(rb.velocity().x, 10.0f * (1.0f - 5.0f * kStep), 1e-4f);
}

// A body set down at rest sleeps after its rest time: half a second, a fifth for a casing-sized
// one, which friction has stopped long before.
TEST(PhysicsBody, ABodyAtRestSleepsAfterItsRestTimeAndACasingSooner) {
    struct Case {
        glm::vec3 size;
        float lowest, highest; // seconds from rest to sleep
    };
    // The second case guards the limit of what counts as small: its longest half extent is 0.1 and
    // its shortest 0.06, and it must still wait the full time.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, 0.45f, 0.65f},
        {{0.2f, 0.12f, 0.2f}, 0.45f, 0.65f}, // 6 cm half extent: not small
        {{0.02f, 0.01f, 0.01f}, 0.15f, 0.35f},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        SceneObject& o = s.world.CreateObject("Body");
        // Half its height above the floor the body already touches it, so no fall is counted into
        // the time to sleep.
        o.transform().SetLocalPosition({0.0f, c.size.y / 2.0f, 0.0f});
        o.AddComponent<Rigidbody>().SetMass(0.01f);
        o.AddComponent<BoxCollider>().SetSize(c.size);
        const Rigidbody& rb = *o.GetComponent<Rigidbody>();
        int steps = 0;
        // The limit of 100 steps, or 2 s, turns a body that never sleeps into a failed upper bound
        // instead of an endless loop.
        while (!rb.IsSleeping() && steps < 100) {
            s.Steps(1);
            ++steps;
        }
        const float seconds = static_cast<float>(steps) * kStep;
        EXPECT_GE(seconds, c.lowest) << c.size.x;
        EXPECT_LE(seconds, c.highest) << c.size.x;
    }
}

TEST(PhysicsBody, KinematicBodyFollowsItsTransformAndIgnoresGravityAndForces) {
    PhysicsScene s;
    SceneObject& o = s.Box("Stand", {0, 3, 0});
    Rigidbody& rb = *o.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    rb.AddForce({100, 0, 0});
    s.Steps(10);
    // The comparison is exact: neither the force nor ten steps of gravity may move a kinematic
    // body at all.
    EXPECT_EQ(o.transform().position(), glm::vec3(0, 3, 0));
    o.transform().SetLocalPosition({4, 3, 0});
    // The new transform reaches the physics during a step, so the ray is cast only after one has
    // run.
    s.Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({4, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.rigidbody, &rb);
    // The ray comes down on the top face at the new place, half a metre above the centre at 3.
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

TEST(PhysicsBody, DynamicBodyMovedByCodeIsTeleported) {
    PhysicsScene s;
    SceneObject& box = s.Box("Box", {0, 0.5f, 0});
    s.Steps(20);
    box.transform().SetLocalPosition({5, 3, 0});
    // One step of falling from 3 m costs only about 4 mm, so a height above 2.9 shows that the
    // body was placed there and not pulled back to its old position.
    s.Steps(1);
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-4f);
    EXPECT_GT(box.transform().position().y, 2.9f);
    // The fall of 2.5 m takes about 0.7 s, well inside these 2 s, so the box has landed again when
    // it is checked.
    s.Steps(100);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "then falls from where it was put";
}

TEST(PhysicsBody, GroupsThatSkipThemselvesPassThroughEachOtherButLand) {
    for (bool same : {true, false}) {
        PhysicsScene s;
        // The boxes start 0.1 m apart, low's top at 1.0 and high's underside at 1.1, so they do
        // not overlap at first in either case.
        SceneObject& low = s.Box("Low", {0, 0.5f, 0});
        SceneObject& high = s.Box("High", {0, 1.6f, 0});
        for (SceneObject* o : {&low, &high}) {
            o->GetComponent<Rigidbody>()->SetCollisionGroup(1);
            o->GetComponent<Rigidbody>()->SetCollidesWithSameGroup(same);
        }
        s.Steps(100);
        // When the group collides with itself the upper box lands on the lower one, at 1.0 + 0.5 =
        // 1.5. Otherwise it sinks through and both rest on the floor at 0.5.
        EXPECT_NEAR(high.transform().position().y, same ? 1.5f : 0.5f, 0.03f) << same;
        EXPECT_NEAR(low.transform().position().y, 0.5f, 0.03f);
    }
}

// Bodies of a group that skips itself are kept out of the shared broadphase tree (so that a
// pile of casings costs no pairs among them): they still meet bodies of other groups, either
// way up, and the ray casts find them.
TEST(PhysicsBody, GroupsKeptApartStillMeetOtherGroupsAndRays) {
    struct Case {
        int lowGroup;
        bool lowSkipsItself;
        int highGroup;
        bool highSkipsItself;
    };
    // The self-skipping body lies below, then above, and in the last case both skip themselves but
    // have different groups. The boxes must stack in each.
    const Case cases[] = {{1, true, 0, false}, {0, false, 1, true}, {1, true, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowGroup << " under " << c.highGroup);
        PhysicsScene s;
        SceneObject& low = s.Box("Low", {0, 0.5f, 0});
        SceneObject& high = s.Box("High", {0, 1.6f, 0});
        low.GetComponent<Rigidbody>()->SetCollisionGroup(c.lowGroup);
        // The setter asks whether the group does collide with itself, the opposite of the field in
        // the case, hence the negation.
        low.GetComponent<Rigidbody>()->SetCollidesWithSameGroup(!c.lowSkipsItself);
        high.GetComponent<Rigidbody>()->SetCollisionGroup(c.highGroup);
        high.GetComponent<Rigidbody>()->SetCollidesWithSameGroup(!c.highSkipsItself);
        s.Steps(100);
        EXPECT_NEAR(high.transform().position().y, 1.5f, 0.03f);
        EXPECT_NEAR(low.transform().position().y, 0.5f, 0.03f);
        std::vector<RaycastHit> hits;
        // The ray runs from height 5 to -5 and so crosses both boxes and the floor. Hits are
        // expected nearest first, and the count must hold before they are indexed.
        ASSERT_EQ(s.physics.RaycastAll({0.1f, 5, 0.1f}, {0, -1, 0}, 10.0f, hits), 3);
        EXPECT_EQ(hits[0].transform, &high.transform());
        EXPECT_EQ(hits[1].transform, &low.transform());
        EXPECT_EQ(hits[2].transform, &s.floor.transform());
    }
}

TEST(PhysicsBody, ScaleOfTheTransformAppliesToTheShape) {
    PhysicsScene s;
    SceneObject& box = s.Box("Big", {0, 3, 0});
    box.transform().SetLocalScale({2, 2, 2});
    s.Steps(150);
    // Doubled in size, the one metre cube has a half height of 1. A shape that ignored the scale
    // would come to rest at 0.5.
    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.03f);
}

TEST(PhysicsTypes, ComponentsAreRegisteredWithTheirFields) {
    // Types have to be registered before Find or Create can know them by name.
    RegisterEngineTypes();
    const TypeRegistry& r = TypeRegistry::Instance();
    struct Case {
        const char* type;
        const char* field;
    };
    const Case cases[] = {
        {"Rigidbody", "mass"},         {"Rigidbody", "drag"},
        {"Rigidbody", "angularDrag"},  {"Rigidbody", "useGravity"},
        {"Rigidbody", "isKinematic"},  {"Rigidbody", "collisionGroup"},
        {"BoxCollider", "size"},       {"BoxCollider", "center"},
        {"BoxCollider", "isTrigger"},  {"SphereCollider", "radius"},
        {"CapsuleCollider", "height"}, {"CapsuleCollider", "direction"},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = r.Find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_NE(t->FindField(c.field), nullptr) << c.type << "." << c.field;
    }
    auto rb = r.Create("Rigidbody");
    ASSERT_NE(rb, nullptr);
    std::string err;
    // This is how a value from JSON gets into a component: the field found by name writes to the
    // object and reports a problem through err.
    ASSERT_TRUE(r.Find("Rigidbody")->FindField("mass")->read(*rb, Json(0.25), nullptr, err));
    // Create hands back a base pointer, so the cast is needed to reach mass. 0.25 has an exact
    // float form, which allows an exact comparison.
    EXPECT_EQ(static_cast<Rigidbody&>(*rb).mass(), 0.25f);
}

// Physics settings outside what the solver can take are refused like numbers that do not fit:
// one line at the value, and nothing of the scene is used.
TEST(PhysicsSettings, OutsideTheirDomainAreErrorsWithPosition) {
    engine::test::Harness h;
    const std::string head = "{\"scene\": \"Bad\", \"objects\": [\n";
    struct Case {
        const char* component;
        const char* error;
    } cases[] = {
        {R"({"type": "Rigidbody", "mass": 3.4e38})", "Rigidbody.mass: must be a mass in kg"},
        {R"({"type": "Rigidbody", "mass": -1})", "Rigidbody.mass: must be a mass in kg"},
        {R"({"type": "Rigidbody", "mass": 0})", "Rigidbody.mass: must be a mass in kg"},
        {R"({"type": "Rigidbody", "drag": -0.5})", "Rigidbody.drag: must be a drag"},
        {R"({"type": "Rigidbody", "angularDrag": 1e30})", "Rigidbody.angularDrag: must be a drag"},
        {R"({"type": "BoxCollider", "size": [1, 1e30, 1]})", "BoxCollider.size: must be three"},
        {R"({"type": "SphereCollider", "radius": 1e9})", "SphereCollider.radius: must be a length"},
        {R"({"type": "CapsuleCollider", "height": -1e9})", "CapsuleCollider.height: must be a"},
        {R"({"type": "BoxCollider", "center": [0, 0, 2e5]})", "BoxCollider.center: must be three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The harness is shared by the cases, so errors of the previous one must go before
        // counting.
        h.log().Clear();
        EXPECT_FALSE(
            h.LoadScene(head + R"(  {"name": "A", "components": [)" + c.component + "]}]}", "Bad"));
        ASSERT_EQ(h.ErrorCount(), 1);
        const std::string error = h.log().Entries().front().text;
        // A search backwards from position 0 can match only at the start, so this checks that the
        // message begins with file and line.
        EXPECT_EQ(error.rfind("Bad.json:2:", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // One bad value refuses the whole scene, so even the object that holds it is not created.
        EXPECT_EQ(h.world().Find("A"), nullptr);
    }
    // The ends of each domain are taken as written.
    ASSERT_TRUE(h.LoadScene(R"({"scene": "Fits", "objects": [{"name": "A",
        "components": [{"type": "Rigidbody", "mass": 1000000, "drag": 0},
                       {"type": "BoxCollider", "size": [100000, 0, 1]}]}]})",
                            "Fits"));
    // The accepted scene holds the limits themselves: a mass of 1000000, a drag of 0 and box sides
    // of 100000 and 0. The mass must arrive unchanged, not pulled to a smaller value.
    EXPECT_FLOAT_EQ(h.world().Find("A")->GetComponent<engine::Rigidbody>()->mass(), 1.0e6f);
}

} // namespace
