// Rotator: the stage turntable turns its object's local yaw at `yaw` degrees per second, keeps
// the other two angles, and stays where it got to once disabled.
#include "engine/core/world.h"
#include "game/weapons/rotator.h"
#include "tests/game/game_fixture.h"

#include <cmath>
#include <string>

namespace game::test {
namespace {

/// The difference of two angles folded into (-180, 180].
float AngleDelta(float a, float b) {
    // fmod keeps the sign of its first argument and leaves d strictly between -360 and 360, so a
    // single correction by 360 below is enough. A difference of 340 becomes -20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    // Exactly -180 is moved to 180, which gives a half turn one value instead of two.
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

// expectedTurn has to be written folded, as AngleDelta returns it: 40 degrees per second for 8.5 s
// is 340 degrees, entered as -20.
struct TurnCase {
    const char* name;
    float yaw;
    glm::vec3 start; // local Euler degrees
    float seconds;
    float expectedTurn; // degrees, folded
};

class RotatorTurnTest : public GameFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotatorTurnTest, TurnsAboutItsOwnVerticalAxisOnly) {
    const TurnCase& c = GetParam();
    auto& stand = Make("GunHolder");
    stand.transform().SetLocalEulerAngles(c.start);
    stand.AddComponent<Rotator>().yaw = c.yaw;
    h().SetDt(0.02f);
    // Rounded rather than truncated, because the float quotient can land just under a whole
    // number. One lost frame at 40 degrees per second would be 0.8 degrees, far outside the 0.05
    // tolerance.
    h().Step(static_cast<int>(std::lround(c.seconds / 0.02f)));
    const glm::vec3 e = stand.transform().localEulerAngles();
    // Compared as a folded difference, so an angle read back a whole turn away from the expected
    // one still matches.
    EXPECT_NEAR(AngleDelta(e.y, c.start.y), c.expectedTurn, 0.05f);
    EXPECT_NEAR(AngleDelta(e.x, c.start.x), 0.0f, 0.05f);
    EXPECT_NEAR(AngleDelta(e.z, c.start.z), 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, RotatorTurnTest,
    ::testing::Values(TurnCase{"OneSecond", 40.0f, {0, 0, 0}, 1.0f, 40.0f},
                      TurnCase{"AlmostFullTurn", 40.0f, {0, 0, 0}, 8.5f, -20.0f},
                      TurnCase{"FullTurnInNineSeconds", 40.0f, {0, 0, 0}, 9.0f, 0.0f},
                      TurnCase{"FromAnAngle", 40.0f, {0, 30, 0}, 2.5f, 100.0f},
                      TurnCase{"Backwards", -40.0f, {0, 0, 0}, 2.0f, -80.0f},
                      TurnCase{"TiltedKeepsItsTilt", 40.0f, {20, 10, -15}, 3.0f, 120.0f},
                      TurnCase{"Still", 0.0f, {5, 10, 0}, 2.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

using RotatorTest = GameFixture;

TEST_F(RotatorTest, DisabledStandStaysAtTheAngleItReached) {
    auto& stand = Make("GunHolder");
    // No yaw is set here, so the test relies on the component's default: 50 frames of 0.02 s make
    // one second, and 40 degrees are expected.
    auto& turntable = stand.AddComponent<Rotator>();
    h().SetDt(0.02f);
    h().Step(50); // 40 degrees
    turntable.SetEnabled(false);
    const float reached = stand.transform().localEulerAngles().y;
    EXPECT_NEAR(reached, 40.0f, 0.05f);
    h().Step(100);
    EXPECT_FLOAT_EQ(stand.transform().localEulerAngles().y, reached);
}

// The scene's stand turns behind the menus and must aim at the range once a gun is chosen.
TEST_F(RotatorTest, WithFaceRestWhenStoppedTheStandTurnsBackToItsRestPose) {
    auto& stand = Make("GunHolder");
    stand.transform().SetLocalEulerAngles({0, 25, 0});
    // The rest pose is recorded after the 25 degree start angle is set and before the Rotator
    // exists, so it is the pose the stand has to come back to.
    const glm::quat rest = stand.transform().localRotation();
    auto& turntable = stand.AddComponent<Rotator>();
    turntable.faceRestWhenStopped = true;
    h().SetDt(0.02f);
    h().Step(50);
    // The dot product of two unit quaternions is the cosine of half the angle between them: a 40
    // degree turn gives about 0.94. The absolute value is needed because q and -q are the same
    // rotation. If the stand had not turned, the checks below would prove nothing, hence the
    // ASSERT.
    ASSERT_LT(std::abs(glm::dot(stand.transform().localRotation(), rest)), 0.99f) << "turned";
    turntable.SetEnabled(false);
    // Checked before any further step, so the return must happen inside SetEnabled(false) itself;
    // the ten steps after it show that the pose holds.
    EXPECT_NEAR(std::abs(glm::dot(stand.transform().localRotation(), rest)), 1.0f, 1e-6f);
    h().Step(10);
    EXPECT_NEAR(std::abs(glm::dot(stand.transform().localRotation(), rest)), 1.0f, 1e-6f);
}

TEST_F(RotatorTest, FrozenTimeDoesNotTurn) {
    auto& stand = Make("GunHolder");
    stand.AddComponent<Rotator>();
    world().time().timeScale = 0.0f;
    h().Step(30);
    // Folding lets a reading just under 360 count as close to zero.
    EXPECT_NEAR(AngleDelta(stand.transform().localEulerAngles().y, 0.0f), 0.0f, 1e-4f);
}

} // namespace
} // namespace game::test
