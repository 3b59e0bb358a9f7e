// CameraRotation: the joystick's "Vertical" turns the main camera about its local x and
// "Horizontal" about its vertical axis, 50 degrees per second at full deflection; both stay within
// the camera's ViewLimits about the rest pose (without one, 60 degrees of pitch and half a turn of
// heading each way), and a new gun or screen resets both. Only on the play screens: in the menus
// the arrows move the keys' focus, and the camera stays put.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/camera_rotation.h"
#include "game/weapons/gun_handler.h"
#include "tests/game/game_fixture.h"

#include <cmath>
#include <ostream>
#include <string>

namespace game::test {
namespace {

struct AxisCase {
    const char* name;
    float vertical;
    float horizontal;
    float seconds;
    glm::vec2 turn;       // expected (x, y) angles reached, degrees
    bool limited = false; // the camera carries a ViewLimits with these ranges
    glm::vec2 pitch{0.0f}, heading{0.0f};
    int errors = 0;
};

// The HUD is shown: the axes turn the view.
class OnPlayScreen : public GameFixture {
protected:
    OnPlayScreen() { GameStatus::CurrentScreen = ScreenList::HUD; }
};

class CameraRotationTest : public OnPlayScreen, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(CameraRotationTest, TurnsByTheAxesAtFiftyDegreesPerSecond) {
    const AxisCase& c = GetParam();
    auto& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    if (c.limited) {
        auto& limits = cam.AddComponent<ViewLimits>();
        limits.pitch = c.pitch;
        limits.heading = c.heading;
    }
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
    EXPECT_EQ(h().ErrorCount(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, CameraRotationTest,
    ::testing::Values(AxisCase{"AtRest", 0.0f, 0.0f, 2.0f, {0, 0}},
                      AxisCase{"FullHorizontal", 0.0f, 1.0f, 1.0f, {0, 50}},
                      AxisCase{"HalfLeft", 0.0f, -0.5f, 2.0f, {0, -50}},
                      AxisCase{"FullVertical", 1.0f, 0.0f, 0.6f, {30, 0}},
                      AxisCase{"Both", -0.5f, 1.0f, 1.0f, {-25, 50}},
                      // Without a ViewLimits: three seconds of "up" stop at 60 degrees instead of
                      // turning the range over, and the heading stops half a turn round.
                      AxisCase{"PitchStopsAtTheDefault", 1.0f, 0.0f, 3.0f, {60, 0}},
                      AxisCase{"HeadingStopsAtTheDefault", 0.0f, 1.0f, 5.0f, {0, 180}},
                      AxisCase{"BothStopAtTheDefaults", -1.0f, -0.5f, 8.0f, {-60, -180}}),
    [](const auto& info) { return std::string(info.param.name); });

// A rig camera's own ranges, uneven as the scene's are: each end holds, the two axes apart.
INSTANTIATE_TEST_SUITE_P(
    Limits, CameraRotationTest,
    ::testing::Values(
        AxisCase{"Inside", 0.5f, -0.5f, 0.02f, {0.5f, -0.5f}, true, {-10, 9}, {-1, 7}},
        AxisCase{"PitchHigh", 1.0f, 0.0f, 1.0f, {9, 0}, true, {-10, 9}, {-1, 7}},
        AxisCase{"PitchLow", -1.0f, 0.0f, 1.0f, {-10, 0}, true, {-10, 9}, {-1, 7}},
        AxisCase{"HeadingHigh", 0.0f, 1.0f, 1.0f, {0, 7}, true, {-10, 9}, {-1, 7}},
        AxisCase{"HeadingLow", 0.0f, -1.0f, 1.0f, {0, -1}, true, {-10, 9}, {-1, 7}},
        AxisCase{"Corner", -1.0f, 1.0f, 1.0f, {-10, 7}, true, {-10, 9}, {-1, 7}},
        // A range written backwards still holds, read lowest first, and says so once.
        AxisCase{"Backwards", 1.0f, -1.0f, 1.0f, {9, -1}, true, {9, -10}, {-1, 7}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using CameraRotationRigTest = OnPlayScreen;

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

TEST_F(CameraRotationRigTest, TheLimitsAreAboutTheRestPoseAndLetGoAtOnce) {
    auto& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetLocalEulerAngles({12, 19, 0}); // the scene's rest pose
    auto& limits = cam.AddComponent<ViewLimits>();
    limits.pitch = {-10, 9};
    limits.heading = {-1, 7};
    Make("Rig").AddComponent<CameraRotation>();
    h().SetDt(0.02f);
    ASSERT_TRUE(h().Axis("Vertical", 1.0f));
    ASSERT_TRUE(h().Axis("Horizontal", 1.0f));
    h().Step(200); // 4 s up and right: held at rest + (9, 7)
    EXPECT_NEAR(cam.transform().localEulerAngles().x, 21.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().localEulerAngles().y, 26.0f, 1e-3f);
    ASSERT_TRUE(h().Axis("Vertical", -1.0f));
    ASSERT_TRUE(h().Axis("Horizontal", -1.0f));
    h().Step(5); // coming back starts at once, not after unwinding what was pushed past
    EXPECT_NEAR(cam.transform().localEulerAngles().x, 16.0f, 1e-3f);
    EXPECT_NEAR(cam.transform().localEulerAngles().y, 21.0f, 1e-3f);
}

struct ResetCase {
    const char* name;
    bool newGun;    // the rack's index changes (weapon button, next, previous)
    bool newScreen; // the screen changes (a weapon button opens the HUD, back to the menus)
    bool resets;
};

class CameraRotationResetTest : public GameFixture,
                                public ::testing::WithParamInterface<ResetCase> {};

TEST_P(CameraRotationResetTest, AGunSelectionOrAScreenChangeRestoresTheRestPose) {
    const ResetCase& c = GetParam();
    GameStatus::CurrentScreen = "HudPanel";
    GunHandler::index = 2;
    auto& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetLocalEulerAngles({12, 19, 0});
    const glm::quat rest = cam.transform().localRotation();
    Make("Rig").AddComponent<CameraRotation>();
    h().SetDt(0.02f);
    ASSERT_TRUE(h().Axis("Vertical", 1.0f));
    ASSERT_TRUE(h().Axis("Horizontal", 1.0f));
    h().Step(30);
    ASSERT_TRUE(h().Axis("Vertical", 0.0f));
    ASSERT_TRUE(h().Axis("Horizontal", 0.0f));
    h().Step();
    ASSERT_LT(std::abs(glm::dot(cam.transform().localRotation(), rest)), 0.99f) << "turned";
    if (c.newGun)
        GunHandler::index = 3;
    if (c.newScreen)
        GameStatus::CurrentScreen = "SelectWeaponPanel";
    h().Step();
    const float match = std::abs(glm::dot(cam.transform().localRotation(), rest));
    if (c.resets)
        EXPECT_NEAR(match, 1.0f, 1e-6f);
    else
        EXPECT_LT(match, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Selections, CameraRotationResetTest,
                         ::testing::Values(ResetCase{"Nothing", false, false, false},
                                           ResetCase{"NextGun", true, false, true},
                                           ResetCase{"BackToTheMenus", false, true, true},
                                           ResetCase{"WeaponButton", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using CameraRotationMissingTest = OnPlayScreen;

TEST_F(CameraRotationMissingTest, NoMainCameraIsOneErrorLine) {
    Make("Rig").AddComponent<CameraRotation>();
    ASSERT_TRUE(h().Axis("Horizontal", 1.0f));
    h().Step(30);
    EXPECT_EQ(h().ErrorCount(), 1);
}

struct ScreenCase {
    const char* screen;
    bool turns;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.screen;
}

class CameraRotationScreenTest : public GameFixture,
                                 public ::testing::WithParamInterface<ScreenCase> {};

// The arrow keys held (the keyboard's axes) for half a second on each screen.
TEST_P(CameraRotationScreenTest, TheArrowsTurnTheViewOnThePlayScreensOnly) {
    const ScreenCase& c = GetParam();
    GameStatus::CurrentScreen = c.screen;
    auto& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    Make("Rig").AddComponent<CameraRotation>();
    h().SetDt(0.02f);
    h().input()->InjectKeyDown(engine::Key::Right);
    h().input()->InjectKeyDown(engine::Key::Up);
    h().Step(25);
    const glm::vec3 angles = cam.transform().localEulerAngles();
    if (c.turns) {
        EXPECT_NEAR(angles.x, 25.0f, 1e-3f);
        EXPECT_NEAR(angles.y, 25.0f, 1e-3f);
    } else {
        EXPECT_EQ(cam.transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraRotationScreenTest,
    ::testing::Values(ScreenCase{"MainMenuPanel", false}, ScreenCase{"SettingPanel", false},
                      ScreenCase{"ExitPanel", false}, ScreenCase{"SelectWeaponPanel", false},
                      ScreenCase{"HudPanel", true}, ScreenCase{"GamePlayPanel", true}),
    [](const auto& info) { return std::string(info.param.screen); });

} // namespace
} // namespace game::test
