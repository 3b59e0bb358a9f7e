// CameraRotation: the joystick's "Vertical" turns the main camera about its local x and
// "Horizontal" about its vertical axis, 50 degrees per second at full deflection, no limits.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/weapons/camera_rotation.h"
#include "tests/game/game_fixture.h"

#include <cmath>
#include <string>

namespace game::test {
namespace {

struct AxisCase {
    const char* name;
    float vertical;
    float horizontal;
    float seconds;
    glm::vec2 turn; // expected (x, y) angles reached, degrees
};

class CameraRotationTest : public GameFixture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(CameraRotationTest, TurnsByTheAxesAtFiftyDegreesPerSecond) {
    const AxisCase& c = GetParam();
    auto& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    Make("Rig").AddComponent<CameraRotation>();
    h().SetDt(0.02f);
    ASSERT_TRUE(h().Axis("Vertical", c.vertical));
    ASSERT_TRUE(h().Axis("Horizontal", c.horizontal));
    h().Step(static_cast<int>(std::lround(c.seconds / 0.02f)));
    // Compared as rotations: past straight up, the same pose has other angles.
    const glm::quat expected = engine::EulerToQuat({c.turn.x, c.turn.y, 0.0f});
    const float match = std::abs(glm::dot(cam.transform().localRotation(), expected));
    EXPECT_NEAR(match, 1.0f, 1e-6f) << "angles now " << cam.transform().localEulerAngles().x << ", "
                                    << cam.transform().localEulerAngles().y;
    EXPECT_EQ(h().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, CameraRotationTest,
    ::testing::Values(AxisCase{"AtRest", 0.0f, 0.0f, 2.0f, {0, 0}},
                      AxisCase{"FullHorizontal", 0.0f, 1.0f, 1.0f, {0, 50}},
                      AxisCase{"HalfLeft", 0.0f, -0.5f, 2.0f, {0, -50}},
                      AxisCase{"FullVertical", 1.0f, 0.0f, 0.6f, {30, 0}},
                      AxisCase{"Both", -0.5f, 1.0f, 1.0f, {-25, 50}},
                      AxisCase{"PastAnyLimit", 0.0f, 1.0f, 5.0f, {0, -110}},
                      // Angles read back fold at ±90°: the pitch must carry on through.
                      AxisCase{"PitchPastStraightUp", 1.0f, 0.0f, 3.0f, {150, 0}},
                      AxisCase{"PitchAndTurnOver", -1.0f, 0.5f, 8.0f, {-400, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

using CameraRotationRigTest = GameFixture;

TEST_F(CameraRotationRigTest, ATurnByOtherCodeIsTakenAsTheNewStart) {
    auto& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    Make("Rig").AddComponent<CameraRotation>();
    h().SetDt(0.02f);
    ASSERT_TRUE(h().Axis("Horizontal", 1.0f));
    h().Step(10);
    cam.transform().SetLocalEulerAngles({20, 90, 0}); // e.g. the rig moved to another view
    h().Step(50);
    const glm::quat expected = engine::EulerToQuat({20, 140, 0});
    EXPECT_NEAR(std::abs(glm::dot(cam.transform().localRotation(), expected)), 1.0f, 1e-6f);
}

using CameraRotationMissingTest = GameFixture;

TEST_F(CameraRotationMissingTest, NoMainCameraIsOneErrorLine) {
    Make("Rig").AddComponent<CameraRotation>();
    ASSERT_TRUE(h().Axis("Horizontal", 1.0f));
    h().Step(30);
    EXPECT_EQ(h().ErrorCount(), 1);
}

} // namespace
} // namespace game::test
