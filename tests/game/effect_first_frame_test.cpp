// The effect behaviours that act once, on their first frame: timed destruction, detaching,
// random turns and the initial kick.
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/effects/qfx_destroy_this_timed.h"
#include "game/effects/qfx_detach_to_world.h"
#include "game/effects/qfx_random_rotation.h"
#include "game/effects/qfx_set_initial_forces.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using EffectFirstFrameTest = GameFixture;

// Each case runs a fresh object in the same world. A destroyTime of 0.5 is counted from frame 1,
// so frame 4 is 0.375 s in and the object lives; frame 5 reaches 0.5 s and removes it. Zero and
// negative times are already due in frame 1. Frames of 0.125 s add up exactly in binary, so the
// boundary frame is not left to rounding.
TEST_F(EffectFirstFrameTest, DestroyThisTimedRemovesTheObjectAfterItsTimeFromTheFirstFrame) {
    struct Case {
        float destroyTime;
        int lastFrameAlive; // frames of 0.125 s; the first frame starts the clock
    };
    const Case cases[] = {{0.5f, 4}, {2.0f, 16}, {0.0f, 0}, {-1.0f, 0}, {0.1f, 1}};
    h().SetDt(0.125f);
    for (const Case& c : cases) {
        auto& fx = Make("Spark");
        fx.AddComponent<QFX_destroyThisTimed>().destroyTime = c.destroyTime;
        auto& child = Make("Glow", &fx);
        // Handles rather than the references, because fx and child must not be touched once the
        // step has destroyed them.
        engine::ObjectRef fxRef(&fx), childRef(&child);
        // Skipped when lastFrameAlive is 0, which leaves the step below as the object's very first
        // frame.
        for (int frame = 1; frame <= c.lastFrameAlive; ++frame) {
            h().Step();
            ASSERT_TRUE(fxRef) << "destroyTime " << c.destroyTime << " gone early, frame " << frame;
        }
        h().Step();
        EXPECT_FALSE(fxRef) << "destroyTime " << c.destroyTime;
        EXPECT_FALSE(childRef) << "the subtree goes with it";
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The flash sits under a parent that is both moved and turned, so keeping its local pose instead
// of its world pose would show up as a jump.
TEST_F(EffectFirstFrameTest, DetachToWorldKeepsTheWorldPoseAndStopsFollowingTheParent) {
    auto& muzzle = Make("Muzzle");
    muzzle.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    muzzle.transform().SetLocalEulerAngles({0.0f, 90.0f, 30.0f});
    auto& flash = Make("Flash", &muzzle);
    flash.transform().SetLocalPosition({0.0f, 0.5f, 2.0f});
    flash.transform().SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
    flash.AddComponent<QFX_detachToWorld>();
    // Read while the flash is still a child; after the step its local and world pose are the same
    // thing, and nothing would be left to compare against.
    const glm::vec3 pos = flash.transform().position();
    const glm::quat rot = flash.transform().rotation();

    h().Step();
    EXPECT_EQ(flash.parent(), nullptr);
    EXPECT_TRUE(Near(flash.transform().position(), pos));
    EXPECT_TRUE(Near(flash.transform().rotation(), rot));

    // With the muzzle's rotation unchanged, a flash still attached would shift by (-6, -2, -3)
    // here.
    muzzle.transform().SetLocalPosition({-5.0f, 0.0f, 0.0f});
    h().Step();
    EXPECT_TRUE(Near(flash.transform().position(), pos)) << "a root no longer follows the muzzle";
}

// Predicts the random turn by repeating the component's draws on a copy of the world's generator.
// This ties the test to the number and order of draws: an extra draw or a swapped axis in the
// component breaks it.
TEST_F(EffectFirstFrameTest, RandomRotationTurnsAboutOwnAxesByDrawsInXYZOrder) {
    struct Case {
        glm::vec3 max;
    };
    const Case cases[] = {{{0.0f, 360.0f, 0.0f}}, {{30.0f, 0.0f, 0.0f}}, {{10.0f, 20.0f, 45.0f}}};
    for (const Case& c : cases) {
        auto& fx = Make("Smoke");
        const glm::quat start = engine::EulerToQuat({0.0f, 0.0f, 90.0f});
        fx.transform().SetLocalRotation(start);
        auto& turn = fx.AddComponent<QFX_randomRotation>();
        turn.rotationMaxX = c.max.x;
        turn.rotationMaxY = c.max.y;
        turn.rotationMaxZ = c.max.z;
        // Copied by value before the step, so both generators start from the same state and
        // drawing from the copy leaves the world's untouched.
        engine::Random replica = world().random();
        // An axis with a zero limit still gets its call, keeping the later axes in line with the
        // component's sequence. Separate statements fix the order, which function arguments would
        // not.
        const float a = replica.Range(-c.max.x, c.max.x);
        const float b = replica.Range(-c.max.y, c.max.y);
        const float d = replica.Range(-c.max.z, c.max.z);
        h().Step();
        // Multiplying on the right turns about the object's own axes; start on the right would
        // turn about the world's axes instead.
        const glm::quat expected = start * engine::EulerToQuat({a, b, d});
        EXPECT_TRUE(Near(fx.transform().rotation(), expected))
            << "max " << c.max.x << "," << c.max.y;
        if (c.max.x == 0.0f && c.max.z == 0.0f) {
            // Only about its own y axis: the own up axis is where it was.
            EXPECT_TRUE(Near(fx.transform().up(), start * glm::vec3(0, 1, 0)));
            EXPECT_LE(std::abs(b), 360.0f);
        }
    }
}

class InitialForcesTest : public GameFixture {
protected:
    InitialForcesTest() { h().SetDt(0.02f); } // one physics step a frame

    // Makes a body whose motion comes from the applied kick: no gravity, and no angular drag to
    // slow the spin. Each call moves 5 m further along x, so a body and its twin do not touch.
    engine::Rigidbody& Body(const std::string& name, const glm::quat& rotation) {
        auto& o = Make(name);
        o.transform().SetLocalPosition({static_cast<float>(bodies_++) * 5.0f, 10.0f, 0.0f});
        o.transform().SetLocalRotation(rotation);
        o.AddComponent<engine::SphereCollider>();
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        return body;
    }

private:
    int bodies_ = 0;
};

// Compares the component's kick with the same force and torque applied by hand to a twin of equal
// shape and rotation, so mass, inertia and integration cancel out.
TEST_F(InitialForcesTest, AddsTheDrawnForceAndScaledTorqueOnceInTheChosenAxes) {
    struct Case {
        bool relativeForce;
        bool relativeTorque;
    };
    // The mixed pairs catch a component that uses one flag for both force and torque.
    const Case cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    // A quarter turn about y swaps the x and z directions, so own axes and world axes give clearly
    // different results.
    const glm::quat rot = engine::EulerToQuat({0.0f, 90.0f, 0.0f});
    for (const Case& c : cases) {
        auto& body = Body("Debris", rot);
        auto& kick = body.gameObject().AddComponent<QFX_SetInitialForces>();
        kick.relativeForce = c.relativeForce;
        kick.relativeTorque = c.relativeTorque;
        kick.x = 3.0f;
        kick.xDeviation = 1.0f;
        kick.y = -2.0f;
        kick.z = 5.0f;
        kick.zDeviation = 0.5f;
        kick.torqueScale = 2.0f;
        kick.xRot = 0.1f;
        kick.yRot = 0.2f;
        kick.yRotDeviation = 0.05f;
        kick.zRot = -0.3f;
        // What the component should add, applied by hand to a twin body.
        engine::Random replica = world().random();
        glm::vec3 f, t;
        f.x = replica.Range(2.0f, 4.0f);
        // No deviation means equal bounds, but the call stays so that z reads the same place in
        // the sequence as in the component.
        f.y = replica.Range(-2.0f, -2.0f);
        f.z = replica.Range(4.5f, 5.5f);
        t.x = replica.Range(0.1f, 0.1f);
        t.y = replica.Range(0.15f, 0.25f);
        t.z = replica.Range(-0.3f, -0.3f);
        // The scale comes after the draw: a y torque drawn from 0.15 to 0.25 ends between 0.3 and
        // 0.5.
        t *= 2.0f;
        auto& twin = Body("Twin", rot);
        // The twin is given world vectors in both cases; a relative force is turned by the body's
        // rotation first.
        twin.AddForce(c.relativeForce ? rot * f : f);
        twin.AddTorque(c.relativeTorque ? rot * t : t);

        h().Step();
        EXPECT_TRUE(Near(body.velocity(), twin.velocity())) << "relativeForce " << c.relativeForce;
        EXPECT_TRUE(Near(body.angularVelocity(), twin.angularVelocity()))
            << "relativeTorque " << c.relativeTorque;
        // Without this, a component that did nothing and a twin that did not move would also
        // agree.
        EXPECT_GT(glm::length(body.velocity()), 0.1f);
        const glm::vec3 v = body.velocity();
        h().Step(3);
        EXPECT_TRUE(Near(body.velocity(), v)) << "added once: one step of force only";
        body.SetVelocity({});
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The missing body must be noticed before the first draw, since other behaviours share the world's
// generator and would otherwise see a shifted sequence.
TEST_F(InitialForcesTest, WithoutARigidbodyLogsOnceAndDrawsNothing) {
    auto& o = Make("Loose");
    o.AddComponent<QFX_SetInitialForces>().xDeviation = 1.0f;
    engine::Random replica = world().random();
    h().Step(3);
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("no Rigidbody"));
    // Each side draws once here; the values match because neither generator has advanced since the
    // copy.
    EXPECT_EQ(world().random().Value(), replica.Value()) << "the shared draws are not used up";
}

} // namespace
} // namespace game::test
