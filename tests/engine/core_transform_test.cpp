// Transform: axes and Euler order, world and local pose under parents, re-parenting,
// Translate/Rotate in own and world axes, LookAt, children by index.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want, float tol = kTol) {
    // The tolerance applies to each component, not to the distance. A NaN component fails the
    // comparison, so it can't pass as near.
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(tol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", "
           << want.y << ", " << want.z << ")";
}

/// Same rotation (q and -q are the same turn).
::testing::AssertionResult SameTurn(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions the dot is the cosine of half the angle between them, so this limit
    // accepts a difference of about half a degree.
    if (std::abs(glm::dot(a, b)) > 1.0f - 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (dot " << glm::dot(a, b) << ")";
}

class TransformTest : public ::testing::Test {
protected:
    // Each test gets a fresh world. The scope refers to it and so is declared second: members are
    // destroyed in reverse order, and the scope ends before its world does.
    World world;
    CurrentWorldScope scope{world};
};

TEST(EulerTest, TurnsAxesAsAuthored) {
    struct Case {
        glm::vec3 euler, in, out;
    };
    const glm::vec3 fwd{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    // Positive X tips forward down to -Y, and positive Y swings it to +X. The two-angle rows pin
    // the order: with {90, 0, 90}, Z takes right to +Y and X then takes that to +Z, whereas X
    // first would leave it at +Y.
    const Case cases[] = {
        {{0, 90, 0}, fwd, {1, 0, 0}},
        {{90, 0, 0}, fwd, {0, -1, 0}},
        {{0, 0, 90}, right, {0, 1, 0}},
        {{0, 0, 90}, up, {-1, 0, 0}},
        {{0, -90, 0}, fwd, {-1, 0, 0}},
        // Order: Z first, then X, then Y.
        {{90, 0, 90}, right, {0, 0, 1}},
        {{0, 90, 90}, right, {0, 1, 0}},
        {{90, 90, 0}, up, {1, 0, 0}},
    };
    for (const Case& k : cases)
        EXPECT_TRUE(Near(EulerToQuat(k.euler) * k.in, k.out))
            << "euler (" << k.euler.x << ", " << k.euler.y << ", " << k.euler.z << ")";
}

TEST(EulerTest, RoundTrips) {
    struct Case {
        glm::vec3 in, out; // out: the [0, 360) form QuatToEuler gives
    };
    // Angles wrap into the output form, as -10 to 350 and 370 to 10. The x inputs stay within 90
    // degrees of zero (300 is -60), because beyond that another triple describes the same turn:
    // {120, 0, 0} equals {60, 180, 180}.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}},
        {{80, 200, 10}, {80, 200, 10}}, {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{370, 0, 0}, {10, 0, 0}},      {{0, 0, 0}, {0, 0, 0}},
        {{45, 90, 180}, {45, 90, 180}}, {{300, 15, 60}, {300, 15, 60}},
    };
    for (const Case& k : cases) {
        const glm::vec3 e = QuatToEuler(EulerToQuat(k.in));
        // Near compares plain numbers, so 359.999 in place of 0 would fail. The wider tolerance is
        // in degrees and allows for the precision lost in going through a float quaternion.
        EXPECT_TRUE(Near(e, k.out, 2e-3f))
            << "in (" << k.in.x << ", " << k.in.y << ", " << k.in.z << ")";
    }
    // At the poles the angles are not unique, but the rotation must survive.
    for (const glm::vec3 pole :
         {glm::vec3(90, 30, 0), glm::vec3(-90, 30, 40), glm::vec3(90, 0, 70)}) {
        // With x at 90 the y and z turns share one axis, so {90, 30, 0} and {90, 70, 40} are the
        // same rotation. The test therefore compares rotations, not angles.
        const glm::quat q = EulerToQuat(pole);
        EXPECT_TRUE(SameTurn(EulerToQuat(QuatToEuler(q)), q)) << "pole x " << pole.x;
    }
}

TEST_F(TransformTest, WorldPoseComposesParents) {
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent);
    parent.transform().SetLocalPosition({1, 2, 3});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    child.transform().SetLocalEulerAngles({90, 0, 0});
    // Scale applies first, then the turn, then the offset: {0, 0, 1} becomes {0, 0, 2}, turns to
    // {2, 0, 0}, and adding {1, 2, 3} gives {3, 2, 3}.
    EXPECT_TRUE(Near(child.transform().position(), {3, 2, 3}));
    // The child's own pitch points it at -Y, which the parent's turn about Y leaves alone.
    EXPECT_TRUE(Near(child.transform().forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(child.transform().lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(parent.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(parent.transform().right(), {0, 0, -1}));
    // Setting the world pose writes the local one through the parent.
    child.transform().SetPosition({1, 2, 5});
    // The same chain backwards: {1, 2, 5} less the parent's position is {0, 0, 2}, undoing the
    // turn gives {-2, 0, 0}, and halving for the scale gives {-1, 0, 0}.
    EXPECT_TRUE(Near(child.transform().localPosition(), {-1, 0, 0}));
    // No rotation in the world means the local one must cancel the parent's 90 degrees: -90,
    // reported as 270.
    child.transform().SetRotation(glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(Near(child.transform().localEulerAngles(), {0, 270, 0}, 1e-3f));
    EXPECT_TRUE(
        Near(child.transform().InverseTransformPoint(child.transform().TransformPoint({1, 2, 3})),
             {1, 2, 3}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    // The parent is moved, turned and scaled at once, so keeping the world pose requires position,
    // rotation and scale all to be recomputed.
    for (const bool keep : {true, false}) {
        SceneObject& parent = world.CreateObject("Parent");
        parent.transform().SetLocalPosition({10, 0, 0});
        parent.transform().SetLocalEulerAngles({0, 90, 0});
        parent.transform().SetLocalScale({2, 2, 2});
        SceneObject& o = world.CreateObject("Moved");
        o.transform().SetLocalPosition({1, 1, 1});
        o.transform().SetLocalEulerAngles({0, 0, 30});
        o.SetParent(&parent, keep);
        if (keep) {
            EXPECT_TRUE(Near(o.transform().position(), {1, 1, 1}));
            EXPECT_TRUE(SameTurn(o.transform().rotation(), EulerToQuat({0, 0, 30})));
            EXPECT_TRUE(Near(o.transform().lossyScale(), {1, 1, 1}));
        } else {
            EXPECT_TRUE(Near(o.transform().localPosition(), {1, 1, 1}));
            // Here the object jumps: local {1, 1, 1} scales to {2, 2, 2}, turns to {2, 2, -2} and
            // lands at {12, 2, -2}.
            EXPECT_TRUE(
                Near(o.transform().position(), parent.transform().TransformPoint({1, 1, 1})));
            EXPECT_TRUE(Near(o.transform().lossyScale(), {2, 2, 2}));
        }
        o.SetParent(nullptr, keep);
        EXPECT_EQ(o.parent(), nullptr);
    }
}

TEST_F(TransformTest, SetParentRefusesACycle) {
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B", &a);
    // b already hangs under a, so this would close a loop that a walk up the parents never leaves.
    // The refused call must keep both existing links.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    // An object as its own parent is the shortest cycle and is refused the same way.
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(TransformTest, TranslateAndRotateInOwnOrWorldAxes) {
    SceneObject& parent = world.CreateObject("Parent");
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    SceneObject& o = world.CreateObject("O", &parent);
    // Own axes: the object faces +X (the parent's turn), so "forward" moves it along +X.
    o.transform().SetLocalPosition({0, 0, 0});
    o.transform().Translate({0, 0, 1}, Space::Self);
    EXPECT_TRUE(Near(o.transform().position(), {1, 0, 0}));
    o.transform().SetLocalPosition({0, 0, 0});
    // The move follows world +Z despite the parent's turn, which means that the local position has
    // to become {-1, 0, 0}.
    o.transform().Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(o.transform().position(), {0, 0, 1}));

    // Clearing the parent's turn leaves only the object's own rotation to tell the two spaces
    // apart.
    parent.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    const glm::quat noseDown = EulerToQuat({90, 0, 0});
    o.transform().SetRotation(noseDown);
    // Nose down, the object's own Y axis points along world +Z, so turning about it swings forward
    // from -Y to +X.
    o.transform().Rotate(glm::vec3(0, 90, 0), Space::Self);
    EXPECT_TRUE(Near(o.transform().forward(), {1, 0, 0}));
    o.transform().SetRotation(noseDown);
    // Forward lies along the world Y axis and can't change here, so the turn shows only in up,
    // which goes from +Z to +X.
    o.transform().Rotate(glm::vec3(0, 90, 0), Space::World);
    EXPECT_TRUE(Near(o.transform().forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(o.transform().up(), {1, 0, 0}));
    o.transform().SetRotation(noseDown);
    // The axis-and-angle overload must agree with the Euler one above.
    o.transform().Rotate({0, 1, 0}, 90.0f, Space::Self);
    EXPECT_TRUE(Near(o.transform().forward(), {1, 0, 0}));
}

TEST_F(TransformTest, LookAtPointsForwardAndKeepsUp) {
    SceneObject& o = world.CreateObject("Eye");
    o.transform().SetPosition({1, 1, 1});
    struct Case {
        glm::vec3 target, forward, up;
    };
    // The targets lie one, six and eight units away, yet forward must come out with length one
    // each time.
    const Case cases[] = {
        {{2, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 1, -5}, {0, 0, -1}, {0, 1, 0}},
        {{1, 1, 9}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        o.transform().LookAt(k.target);
        EXPECT_TRUE(Near(o.transform().forward(), k.forward));
        EXPECT_TRUE(Near(o.transform().up(), k.up));
    }
    // Straight up along the up vector: still a valid turn facing the target.
    o.transform().LookAt({1, 5, 1});
    EXPECT_TRUE(Near(o.transform().forward(), {0, 1, 0}));
    // A direction parallel to up has a zero cross product, and normalising that would give NaN.
    // Which way up ends is left open.
    EXPECT_FALSE(std::isnan(o.transform().up().x));
    // Its own position: nothing changes.
    const glm::quat before = o.transform().rotation();
    o.transform().LookAt({1, 1, 1});
    EXPECT_TRUE(SameTurn(o.transform().rotation(), before));
}

TEST_F(TransformTest, ChildrenByIndexFollowTheHierarchy) {
    SceneObject& canvas = world.CreateObject("Canvas");
    for (int i = 0; i < 4; ++i)
        world.CreateObject("Panel" + std::to_string(i), &canvas);
    Transform& t = canvas.transform();
    // An ASSERT, because the loop below dereferences GetChild, which returns null past the end.
    ASSERT_EQ(t.childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.GetChild(i)->gameObject().name(), "Panel" + std::to_string(i));
        EXPECT_EQ(t.GetChild(i)->GetSiblingIndex(), i);
    }
    EXPECT_EQ(t.GetChild(4), nullptr);
    EXPECT_EQ(t.GetChild(-1), nullptr);
    EXPECT_EQ(t.FindChild("Panel2"), t.GetChild(2));
    // Detaching closes the gap, so Panel2 moves down to index 1. Panel1 becomes a root, placed
    // after Canvas.
    t.GetChild(1)->SetParent(nullptr);
    ASSERT_EQ(t.childCount(), 3);
    EXPECT_EQ(t.GetChild(1)->gameObject().name(), "Panel2");
    EXPECT_EQ(world.Find("Panel1")->GetSiblingIndex(), 1) << "second root";
    // Coming back puts it last, not in its old slot: the order is now Panel0, Panel2, Panel3,
    // Panel1.
    world.Find("Panel1")->SetParent(&canvas);
    EXPECT_EQ(t.GetChild(3)->gameObject().name(), "Panel1");
    EXPECT_EQ(canvas.FindDescendant("Panel3"), &t.GetChild(2)->gameObject());
    EXPECT_EQ(canvas.FindDescendant("Panel9"), nullptr);
}

} // namespace
} // namespace engine
