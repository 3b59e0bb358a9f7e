// The "Left-handed" setting on the shipped "GamePlay" scene, through its control: the HUD's
// bottom row changes sides (fire, mode and reload to the left; joystick and rotate to the
// right, rotate-left still left of rotate-right), the top row stays, the controls work where
// they went, and switching back gives the scene's own layout exactly.
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;

const std::vector<std::string> kToLeft = {"FireButton", "SingleSemiButton", "ReloadButton"};
const std::vector<std::string> kToRight = {"Joystick", "RotateLeftButton", "RotateRightButton"};
const std::vector<std::string> kStaying = {"BulletHolder", "NextGunButton", "PreviousGunButton",
                                           "BackButton",   "ScoreCard",     "ShotScore"};

class LeftHandedHudTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        world().screen() = {1920, 1080};
        // The banner comes in a few seconds after the menu and takes its strip of the screen:
        // every reading below is taken with it in place.
        h().Advance(8.0f);
    }
    void Tap(const char* control) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    // Every HUD control's screen rectangle now (the reload control shown for the reading).
    std::map<std::string, Rect> HudRects() {
        std::map<std::string, Rect> out;
        engine::SceneObject* hud = h().Find("Canvas/HudPanel");
        auto* ui = world().GetSystem<engine::UiSystem>();
        for (const auto* names : {&kToLeft, &kToRight, &kStaying})
            for (const std::string& name : *names)
                if (engine::SceneObject* o = hud->FindDescendant(name))
                    out[name] = ui->ScreenRect(*o);
        return out;
    }
    std::string ToggleLabel() {
        auto* text = h().Find("BackCanvas/SettingPanel/LeftHandedButton/Text");
        return text ? text->GetComponent<engine::Text>()->text : "<none>";
    }
    void ToggleFromTheMenu() {
        Tap("SettingButton");
        Tap("LeftHandedButton");
        Tap("BackButton");
    }
    void OpenHud() {
        Tap("WeaponaryButton");
        Tap("RifleCategoryButton");
        Tap("Weapon3");
        ASSERT_TRUE(h().Find("Canvas/HudPanel")->activeInHierarchy());
    }
};

static float CentreX(const Rect& r) {
    return r.x + r.width * 0.5f;
}

TEST_F(LeftHandedHudTest, TheSettingSwapsTheBottomRowAndSwitchingBackRestoresIt) {
    OpenHud();
    const std::map<std::string, Rect> right = HudRects();
    Tap("BackButton");
    Tap("CategoryBackButton");
    Tap("BackButton");

    Tap("SettingButton");
    EXPECT_EQ(ToggleLabel(), "Off") << "every run starts right-handed";
    Tap("LeftHandedButton");
    EXPECT_TRUE(GameStatus::LeftHanded);
    EXPECT_EQ(ToggleLabel(), "On");
    EXPECT_TRUE(h().log().Contains("Left Handed : True"));
    Tap("BackButton");
    OpenHud();
    const std::map<std::string, Rect> left = HudRects();
    const float middle = 1920.0f * 0.5f;
    for (const std::string& name : kToLeft) {
        EXPECT_GT(CentreX(right.at(name)), middle) << name << " is on the right for the right hand";
        EXPECT_LT(CentreX(left.at(name)), middle) << name << " moves to the left";
    }
    for (const std::string& name : kToRight) {
        EXPECT_LT(CentreX(right.at(name)), middle) << name;
        EXPECT_GT(CentreX(left.at(name)), middle) << name << " moves to the right";
    }
    EXPECT_LT(CentreX(left.at("RotateLeftButton")), CentreX(left.at("RotateRightButton")))
        << "the rotate pair keeps its order";
    for (const std::string& name : kStaying) {
        const Rect &a = right.at(name), &b = left.at(name);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
            << name << " stays where it was";
    }
    // The fire control fires where it went.
    const Player* gun = GunHandler::CurrentPlayer(world());
    ASSERT_NE(gun, nullptr);
    const int before = gun->GetAmmo();
    Tap("FireButton");
    EXPECT_EQ(gun->GetAmmo(), before - 1);

    Tap("BackButton");
    Tap("CategoryBackButton");
    Tap("BackButton");
    ToggleFromTheMenu();
    EXPECT_FALSE(GameStatus::LeftHanded);
    OpenHud();
    const std::map<std::string, Rect> again = HudRects();
    for (const auto& [name, r] : right) {
        const Rect& b = again.at(name);
        EXPECT_TRUE(r.x == b.x && r.y == b.y && r.width == b.width && r.height == b.height)
            << name << " is back in the scene's own place";
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
