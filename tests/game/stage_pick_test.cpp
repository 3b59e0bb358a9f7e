// GamePlay's picks: the touch pick (menu screens only, first touch only, began or stationary,
// along the ray through the touch of at most 1000 units) and the pointer pick (any screen, ray
// through the pointer, hands over to the play camera and shows the HUD). Only guns (objects
// with a Player, or their parts) are picked, and never by a press a UI graphic takes.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/state/constant.h"
#include "game/state/game_status.h"
#include "game/weapons/game_play.h"
#include "game/weapons/player.h"
#include "tests/game/game_fixture.h"

#include <string>

namespace game::test {
namespace {

constexpr glm::vec2 kCentre{960.0f, 540.0f};

class PickTest : public GameFixture {
protected:
    PickTest() {
        auto& canvas = Make("Canvas");
        hud = &Make("HudPanel", &canvas);
        hud->SetActive(false);
        select = &Make("SelectWeaponPanel", &canvas);
        GameStatus::CurrentScreen = "SelectWeaponPanel";

        selectCamera = &MakeCamera("SelectCamera");
        playCamera = &MakeCamera("PlayCamera");
        playCamera->SetActive(false);

        // The gun right in front of the selection camera, under the screen's centre.
        gun = &Make("Gun");
        gun->AddComponent<engine::BoxCollider>();
        MakeGun(*gun);
        // Park the play position where the approach is easy to tell from a stand-still.
        Constant::WeaponPlayPosition = {0.0f, 0.0f, 0.0f};

        stage = &Make("Stage").AddComponent<GamePlay>();
        stage->MainCamera = playCamera->GetComponent<engine::Camera>();
        stage->SelectCamara = selectCamera->GetComponent<engine::Camera>();
        h().Step();
    }
    // What makes an object a gun to the picker; disabled, so it needs nothing else here.
    static void MakeGun(engine::SceneObject& o) { o.AddComponent<Player>().SetEnabled(false); }
    engine::SceneObject& MakeCamera(const char* name) {
        auto& o = Make(name);
        o.SetTag("MainCamera");
        o.transform().SetLocalPosition({0, 0, -10});
        o.AddComponent<engine::Camera>();
        return o;
    }
    engine::Camera& SceneCamera() { return *selectCamera->GetComponent<engine::Camera>(); }
    /// A box on the ray through `touch` (reference units), `along` units out.
    engine::SceneObject& BoxOnTouchRay(glm::vec2 touch, float along, const char* name = "Box",
                                       bool isGun = true) {
        engine::Camera& cam = SceneCamera();
        const engine::Ray ray = cam.ScreenPointToRay(touch); // the fixture screen is 1920×1080
        auto& box = Make(name);
        box.transform().SetLocalPosition(ray.origin + ray.direction * along);
        box.AddComponent<engine::BoxCollider>().SetSize({4, 4, 4});
        if (isGun)
            MakeGun(box);
        return box;
    }
    void ExpectUnpicked() {
        EXPECT_EQ(stage->selectedWeapon.get(), nullptr);
        EXPECT_TRUE(selectCamera->activeSelf());
        EXPECT_FALSE(playCamera->activeSelf());
        EXPECT_TRUE(select->activeSelf());
        EXPECT_FALSE(hud->activeSelf());
    }

    engine::SceneObject* hud = nullptr;
    engine::SceneObject* select = nullptr;
    engine::SceneObject* selectCamera = nullptr;
    engine::SceneObject* playCamera = nullptr;
    engine::SceneObject* gun = nullptr;
    GamePlay* stage = nullptr;
};

// --- touch pick ---

enum class Gesture { Begin, Hold, Move, SecondFinger };

struct TouchCase {
    const char* name;
    const char* screen;
    Gesture gesture;
    float along; // where the box stands on the touch ray
    bool picked;
};

class TouchPickTest : public PickTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchPickTest, PicksOnMenuScreensWithTheFirstTouchStillOrNew) {
    const TouchCase& c = GetParam();
    const glm::vec2 touch{300.0f, 200.0f};
    engine::SceneObject& box = BoxOnTouchRay(touch, c.along);
    GameStatus::CurrentScreen = c.screen;
    engine::Input& input = *h().input();
    switch (c.gesture) {
    case Gesture::Begin:
        ASSERT_TRUE(h().TouchBegin(touch.x, touch.y));
        break;
    case Gesture::Hold: // began on another screen, held still on this one
        GameStatus::CurrentScreen = "LoadingPanel";
        ASSERT_TRUE(h().TouchBegin(touch.x, touch.y));
        GameStatus::CurrentScreen = c.screen;
        h().Step();
        ASSERT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Stationary);
        break;
    case Gesture::Move:
        GameStatus::CurrentScreen = "LoadingPanel";
        ASSERT_TRUE(h().TouchBegin(touch.x - 40.0f, touch.y));
        GameStatus::CurrentScreen = c.screen;
        ASSERT_TRUE(h().TouchMove(touch.x, touch.y));
        ASSERT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Moved);
        break;
    case Gesture::SecondFinger: // the first finger moves elsewhere, the second lands on the ray
        GameStatus::CurrentScreen = "LoadingPanel";
        ASSERT_TRUE(h().TouchBegin(1500.0f, 900.0f));
        GameStatus::CurrentScreen = c.screen;
        input.InjectTouchMove(0, {1450.0f, 900.0f});
        input.InjectTouchBegin(1, touch);
        h().Step();
        ASSERT_EQ(input.touchCount(), 2);
        break;
    }
    EXPECT_EQ(stage->selectedWeapon.get(), c.picked ? &box : nullptr);
    // A touch pick switches nothing else (on the HUD, play is seen through the play cameras).
    EXPECT_EQ(selectCamera->activeSelf(), std::string(c.screen) != "HudPanel");
    EXPECT_FALSE(playCamera->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_EQ(h().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, TouchPickTest,
    ::testing::Values(
        TouchCase{"Began", "SelectWeaponPanel", Gesture::Begin, 500.0f, true},
        TouchCase{"OnTheMainMenu", "MainMenuPanel", Gesture::Begin, 500.0f, true},
        TouchCase{"Stationary", "SelectWeaponPanel", Gesture::Hold, 500.0f, true},
        TouchCase{"MovingDoesNotPick", "SelectWeaponPanel", Gesture::Move, 500.0f, false},
        TouchCase{"SecondTouchIgnored", "SelectWeaponPanel", Gesture::SecondFinger, 500.0f, false},
        TouchCase{"BeyondTheRaysLength", "SelectWeaponPanel", Gesture::Begin, 1100.0f, false},
        TouchCase{"OtherScreen", "HudPanel", Gesture::Begin, 500.0f, false},
        TouchCase{"ScreenNameIsCaseSensitive", "selectweaponpanel", Gesture::Begin, 500.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The touch's ray goes through the touch, as the pointer's does: the gun under the screen's
// centre is picked by a finger there (it was missed by the stage's old ray).
TEST_F(PickTest, TouchPickCastsThroughTheTouch) {
    ASSERT_TRUE(h().TouchBegin(kCentre.x, kCentre.y));
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
}

// --- pointer pick ---

struct PointerCase {
    const char* name;
    const char* screen;
};

class PointerPickTest : public PickTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerPickTest, HitPicksSwitchesCamerasAndShowsTheHud) {
    GameStatus::CurrentScreen = GetParam().screen;
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
    EXPECT_TRUE(playCamera->activeSelf());
    EXPECT_FALSE(selectCamera->activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(select->activeSelf());
    EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
    EXPECT_EQ(h().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, PointerPickTest,
                         ::testing::Values(PointerCase{"SelectionScreen", "SelectWeaponPanel"},
                                           PointerCase{"AnyOtherScreen", "MainMenuPanel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickTest, PointerMissChangesNothing) {
    ASSERT_TRUE(h().PointerDown(50.0f, 50.0f));
    ExpectUnpicked();
    EXPECT_EQ(GameStatus::CurrentScreen, "SelectWeaponPanel");
}

TEST_F(PickTest, OnlyThePressFramePicks) {
    ASSERT_TRUE(h().PointerDown(50.0f, 50.0f));
    h().input()->InjectPointerMove(kCentre); // held, moved over the gun: no new press
    h().Step(3);
    ExpectUnpicked();
}

TEST_F(PickTest, PointerPickHasNoLengthLimit) {
    gun->transform().SetLocalPosition({0, 0, 5000});
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
}

TEST_F(PickTest, PicksTheObjectOfTheBodyACollidersBelongsTo) {
    gun->transform().SetLocalPosition({0, 0, 50}); // out of the way
    auto& body = Make("GunBody");
    auto& rb = body.AddComponent<engine::Rigidbody>();
    rb.SetIsKinematic(true);
    MakeGun(body);
    auto& part = Make("Barrel", &body);
    part.AddComponent<engine::BoxCollider>();
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    EXPECT_EQ(stage->selectedWeapon.get(), &body);
}

TEST_F(PickTest, PointerPickWinsOverATouchPickInTheSameFrame) {
    engine::SceneObject& box = BoxOnTouchRay({300.0f, 200.0f}, 500.0f);
    h().input()->InjectTouchBegin(0, {300.0f, 200.0f});
    h().input()->InjectPointerDown(kCentre);
    h().Step();
    EXPECT_NE(stage->selectedWeapon.get(), &box);
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
}

// --- what picks nothing ---

// A press on what is not a gun (the board, a wall) picks nothing, whether the ray meets it by
// pointer or by touch: a tap on the HUD must not drag the board to the play position.
TEST_F(PickTest, APressOnSomethingThatIsNotAGunPicksNothing) {
    gun->transform().SetLocalPosition({0, 0, 50}); // behind the board
    auto& board = Make("Board");
    board.AddComponent<engine::BoxCollider>().SetSize({4, 4, 0.1f});
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    ExpectUnpicked();
    ASSERT_TRUE(h().PointerUp(kCentre.x, kCentre.y));
    BoxOnTouchRay({300.0f, 200.0f}, 500.0f, "Wall", false);
    ASSERT_TRUE(h().TouchBegin(300.0f, 200.0f));
    ExpectUnpicked();
    EXPECT_EQ(board.transform().position(), glm::vec3(0.0f)) << "the board stays put";
}

// A part of a gun (a child collider) picks the gun itself, which is what approaches.
TEST_F(PickTest, APartPicksItsGun) {
    world().Destroy(gun->GetComponent<engine::BoxCollider>());
    h().Step();
    auto& barrel = Make("Barrel", gun);
    barrel.AddComponent<engine::BoxCollider>();
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
}

// A press a UI control takes is the control's: the gun behind it is not picked, by pointer or by
// touch, and the control still gets its press.
TEST_F(PickTest, APressAControlTakesPicksNothing) {
    auto& ui = Make("Overlay");
    ui.AddComponent<engine::Canvas>();
    auto& control = Make("FireButton", &ui);
    auto& rt = control.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta({400, 400}); // over the screen's centre
    control.AddComponent<engine::Image>();
    auto& button = control.AddComponent<engine::Button>();
    int pressed = 0;
    button.onPointerDown.AddListener([&] { ++pressed; });
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    EXPECT_EQ(pressed, 1);
    ExpectUnpicked();
    ASSERT_TRUE(h().PointerUp(kCentre.x, kCentre.y));
    BoxOnTouchRay(kCentre, 300.0f);
    ASSERT_TRUE(h().TouchBegin(kCentre.x, kCentre.y));
    ExpectUnpicked();
}

// --- missing cameras ---

enum class Missing { PlayCamera, SelectionCamera, SceneCamera };

struct MissingCase {
    const char* name;
    Missing missing;
};

class MissingCameraTest : public PickTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingCameraTest, OneErrorLineAndTheRestOfThePickGoesOn) {
    switch (GetParam().missing) {
    case Missing::PlayCamera:
        stage->MainCamera = nullptr;
        break;
    case Missing::SelectionCamera:
        stage->SelectCamara = nullptr;
        break;
    case Missing::SceneCamera:
        selectCamera->SetTag("Untagged");
        break;
    }
    ASSERT_TRUE(h().PointerDown(kCentre.x, kCentre.y));
    EXPECT_EQ(h().ErrorCount(), 1);
    if (GetParam().missing == Missing::SceneCamera) {
        ExpectUnpicked(); // no ray without a camera
        return;
    }
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(playCamera->activeSelf(), GetParam().missing != Missing::PlayCamera);
    EXPECT_EQ(selectCamera->activeSelf(), GetParam().missing == Missing::SelectionCamera);
}

INSTANTIATE_TEST_SUITE_P(Cameras, MissingCameraTest,
                         ::testing::Values(MissingCase{"PlayCamera", Missing::PlayCamera},
                                           MissingCase{"SelectionCamera", Missing::SelectionCamera},
                                           MissingCase{"SceneCamera", Missing::SceneCamera}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickTest, HeldTouchWithoutACameraLogsOnce) {
    selectCamera->SetTag("Untagged");
    ASSERT_TRUE(h().TouchBegin(300.0f, 200.0f));
    h().Step(20);
    EXPECT_EQ(h().ErrorCount(), 1);
}

} // namespace
} // namespace game::test
