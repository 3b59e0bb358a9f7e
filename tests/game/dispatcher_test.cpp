/*
 * Drives the menu dispatcher through its fixture scene and checks what a press does, frame by
 * frame. A press enters by control name through Click, which locks the control at once; the action
 * and the unlock come two frames later, so checks before any step see the press and checks after
 * stepping see its effect. Results are read from static state (GameStatus, GunHandler, Variable),
 * from the scene's objects and from the platform's recorded calls. That state carries over between
 * the rows of a table, so the loops reset what they depend on and some rows rely on the row
 * before.
 */
#include "game/menus/link.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/variable.h"
#include "tests/game/dispatcher_scene.h"

#include <functional>

namespace game::test {
namespace {

class DispatcherTest : public DispatcherScene {};

// Control → click or not, the screen it starts on, and the effect its action must have.
TEST_F(DispatcherTest, ActionTable) {
    // RateButton and MoreButton take their addresses from this component; without one they log an
    // error, as the last test shows.
    auto& linkObject = Make("Link");
    auto& link = linkObject.AddComponent<Link>();
    link.rate = "rate-url";
    link.more = "more-url";
    auto* platform = h().platform();

    struct Case {
        const char* control;
        bool clicks;
        const char* startScreen;
        std::function<void()> check;
    };
    // The inner lambda copies the pointer, which stays valid because the names are string
    // literals, and reads CurrentScreen only when the row's check runs.
    const auto screenIs = [](const char* screen) {
        return [screen] { EXPECT_EQ(GameStatus::CurrentScreen, screen); };
    };
    // Row order matters for the guns: Weapon5 leaves index 4 (its number less one), NextGunButton
    // then moves it to 5, and PreviousGunButton brings it back to 4.
    const Case cases[] = {
        {"SettingButton", true, "MainMenuPanel", screenIs("SettingPanel")},
        {"WeaponaryButton", true, "MainMenuPanel", screenIs("SelectWeaponPanel")},
        {"ExitButton", true, "MainMenuPanel", screenIs("ExitPanel")},
        {"NoButton", true, "ExitPanel", screenIs("MainMenuPanel")},
        {"BackButton", true, "SettingPanel",
         [&] {
             EXPECT_EQ(GameStatus::CurrentScreen, "MainMenuPanel");
             // The loop shows the holder before the press, so finding it hidden proves that the
             // action hid it.
             EXPECT_FALSE(holder->activeSelf()) << "hidden whatever the screen was";
         }},
        {"RateButton", true, "MainMenuPanel",
         [&] { EXPECT_EQ(platform->LastArgument("OpenURL"), "rate-url"); }},
        {"MoreButton", true, "MainMenuPanel",
         [&] { EXPECT_EQ(platform->LastArgument("OpenURL"), "more-url"); }},
        {"VibrationButton", true, "SettingPanel", [] { EXPECT_FALSE(GameStatus::Vibration); }},
        {"ShellNoiseButton", true, "SettingPanel", [] { EXPECT_FALSE(GameStatus::ShellNoise); }},
        {"Weapon5", true, "SelectWeaponPanel",
         [&] {
             EXPECT_EQ(GunHandler::index, 4);
             EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
         }},
        {"NextGunButton", true, "SelectWeaponPanel", [] { EXPECT_EQ(GunHandler::index, 5); }},
        {"PreviousGunButton", true, "SelectWeaponPanel", [] { EXPECT_EQ(GunHandler::index, 4); }},
        {"LeaderBoardButton", false, "MainMenuPanel", screenIs("MainMenuPanel")},
        {"NameInNoRow", false, "MainMenuPanel", screenIs("MainMenuPanel")},
        {"YesButton", true, "MainMenuPanel", [&] { EXPECT_TRUE(platform->quitRequested()); }},
    };
    // The control has to exist in the scene, since a name that finds no control logs an error and
    // the test ends by expecting none.
    MakeControl("NameInNoRow", controls);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        GameStatus::SetCanvasScreen("BackCanvas", c.startScreen);
        holder->SetActive(true);
        click->Stop();
        h().Step();
        // A sound left over from the previous row would satisfy the click check below without this
        // press having played anything.
        ASSERT_FALSE(click->isPlaying());

        dispatcher->Click(c.control);
        EXPECT_EQ(click->isPlaying(), c.clicks);
        EXPECT_FALSE(ButtonOf(c.control)->interactable) << "locked from step 1";
        EXPECT_EQ(GameStatus::CurrentScreen, c.startScreen) << "the action waits for step 3";
        h().Advance(1.1f);
        EXPECT_TRUE(ButtonOf(c.control)->interactable);
        c.check();
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// Both waits are 0 s: the on sprite shows for the frame of the press, the off sprite from the
// next, and the action (with the unlock) comes on the one after, whatever pair the press stored.
TEST_F(DispatcherTest, PressShowsOnForAFrameThenOffAndActsOnTheSecondFrame) {
    struct Case {
        const char* control;
        float storedAnimation; // what the press leaves in the two fields (read by no wait)
        float storedAction;
    };
    // "ExitButton" stores no pair: it keeps the one of the press before it.
    const Case cases[] = {{"SettingButton", 0.5f, 0.5f},
                          {"ExitButton", 0.5f, 0.5f},
                          {"NextGunButton", 0.5f, 0.5f},
                          {"FireButton", 0.2f, 0.15f},
                          {"ExitButton", 0.2f, 0.15f}};
    // One dispatcher serves all rows, so the first ExitButton still reads the 0.5 and 0.5 left by
    // SettingButton, and the last reads the 0.2 and 0.15 left by FireButton.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        GameStatus::SetCanvasScreen("HudPanel");
        dispatcher->Click(c.control);
        const std::string on = std::string("Texture/") + c.control + "On";
        const std::string off = std::string("Texture/") + c.control + "Off";
        // No frame has run yet, so the on sprite and the lock must come from Click itself.
        EXPECT_EQ(SpriteOf(c.control), on);
        EXPECT_FALSE(ButtonOf(c.control)->interactable);
        EXPECT_FLOAT_EQ(dispatcher->delayAnimation, c.storedAnimation);
        EXPECT_FLOAT_EQ(dispatcher->delayAction, c.storedAction);
        h().Step();
        EXPECT_EQ(SpriteOf(c.control), off);
        EXPECT_FALSE(ButtonOf(c.control)->interactable);
        h().Step();
        EXPECT_TRUE(ButtonOf(c.control)->interactable);
        h().Advance(0.5f);
    }
}

TEST_F(DispatcherTest, TogglesShowTheirNewValueOnlyAtStepThree) {
    struct Case {
        const char* control;
        bool* setting;
        const char* logName;
        bool vibrates;
    };
    const Case cases[] = {{"VibrationButton", &GameStatus::Vibration, "Vibration", true},
                          {"ShellNoiseButton", &GameStatus::ShellNoise, "Shell Noise", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const std::string on = std::string("Texture/") + c.control + "On";
        const std::string off = std::string("Texture/") + c.control + "Off";
        engine::Text* label = LabelOf(Control(c.control));
        // Relies on both settings starting out true: the first press turns the setting off, the
        // second turns it on again.
        for (bool expected : {false, true}) {
            // Without this, the one Vibrate call made by turning vibration on would still be
            // counted in the ShellNoiseButton row, which expects 0.
            h().platform()->ClearCalls();
            h().log().Clear();
            // An empty sprite makes any early change visible: a toggle must not show the on and
            // off sprites that an ordinary press shows in its first two steps.
            ImageOf(c.control)->sprite = nullptr;
            dispatcher->Click(c.control);
            h().Step();
            EXPECT_EQ(SpriteOf(c.control), "") << "the scene's look stays until step 3";
            EXPECT_EQ(*c.setting, !expected);
            h().Step();
            EXPECT_EQ(*c.setting, expected);
            EXPECT_EQ(SpriteOf(c.control), expected ? on : off);
            EXPECT_EQ(label->text, expected ? "On" : "Off");
            EXPECT_TRUE(
                h().log().Contains(std::string(c.logName) + " : " + (expected ? "True" : "False")));
            // Read as (vibrates and expected) ? 1 : 0, so only switching Vibration on gives 1;
            // switching it off, or either press of ShellNoiseButton, gives 0.
            EXPECT_EQ(h().platform()->CountOf("Vibrate"), c.vibrates && expected ? 1 : 0);
        }
    }
}

TEST_F(DispatcherTest, WeaponButtonsSelectTheGunAndOpenTheHud) {
    struct Case {
        const char* control;
        int index;
        const char* label;
        bool single;
        bool semi;
    };
    const Case cases[] = {{"Weapon11", 10, "SEMI", false, true},
                          {"Weapon1", 0, "SINGLE", true, false},
                          {"Weapon17", 16, "SINGLE", true, false}};
    // Counts along with GamePlayVisits, which must start at zero here and rise by exactly one per
    // weapon chosen.
    int visits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        GameStatus::SetCanvasScreen("BackCanvas", "SelectWeaponPanel");
        // From here to the mode, everything starts as the opposite of what is expected after the
        // press, so no check can pass on a value left by the previous row.
        holder->SetActive(false);
        rotator->SetEnabled(true);
        hud->FindDescendant("ReloadButton")->SetActive(true);
        hud->FindDescendant("BulletHolder")->SetActive(false);
        hud->FindDescendant("SingleSemiButton")->SetActive(false);
        hud->FindDescendant("FireButton")->GetComponent<engine::Image>()->SetEnabled(false);
        // No row expects Burst, so the label and the three flags must come from the selected gun
        // and not from the earlier mode.
        FireModeSelector::SetMode(FireMode::Burst);

        Press(c.control);
        ++visits;
        EXPECT_EQ(GameStatus::GamePlayVisits, visits);
        EXPECT_EQ(GunHandler::index, c.index);
        EXPECT_EQ(Variable::GunIndex(), c.index);
        EXPECT_TRUE(rack->guns[static_cast<std::size_t>(c.index)]->activeSelf());
        EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_TRUE(back->FindDescendant("GamePlayPanel")->activeSelf()) << "behind the HUD";
        EXPECT_TRUE(holder->activeSelf());
        EXPECT_FALSE(rotator->enabled()) << "the stand stops";
        EXPECT_TRUE(hud->FindDescendant("SingleSemiButton")->activeSelf());
        EXPECT_TRUE(hud->FindDescendant("FireButton")->GetComponent<engine::Image>()->enabled());
        EXPECT_TRUE(hud->FindDescendant("BulletHolder")->activeSelf());
        EXPECT_FALSE(hud->FindDescendant("ReloadButton")->activeSelf());
        EXPECT_EQ(LabelOf(hud->FindDescendant("SingleSemiButton"))->text, c.label);
        EXPECT_EQ(Variable::Single(), c.single);
        EXPECT_EQ(Variable::Semi(), c.semi);
        EXPECT_FALSE(Variable::Burst());
    }
}

TEST_F(DispatcherTest, ModeControlTurnsItsLabelRedForGood) {
    engine::Text* label = LabelOf(hud->FindDescendant("SingleSemiButton"));
    GameStatus::SetCanvasScreen("HudPanel");
    dispatcher->Click("SingleSemiButton");
    const engine::Color red{193.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(label->color, red);
    // Runs past the unlock, to show that the end of the press does not restore the label's colour.
    h().Advance(1.1f);
    EXPECT_EQ(label->color, red);
}

TEST_F(DispatcherTest, PressResetsAStoppedClock) {
    // With the scale at zero scaled time stands still, so the press has to set it back to 1 before
    // its own waits.
    world().time().timeScale = 0.0f;
    dispatcher->Click("LeaderBoardButton");
    EXPECT_FLOAT_EQ(world().time().timeScale, 1.0f);
    h().Advance(1.1f);
    EXPECT_TRUE(ButtonOf("LeaderBoardButton")->interactable) << "the waits ran on the clock";
}

TEST_F(DispatcherTest, MissingControlLogsOnceAndDoesNothing) {
    // An inactive control counts as missing: the press logs its name, plays no click and changes
    // no screen.
    Control("SettingButton")->SetActive(false);
    dispatcher->Click("SettingButton");
    h().Advance(1.1f);
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("\"SettingButton\""));
    EXPECT_EQ(GameStatus::CurrentScreen, "MainMenuPanel");
    EXPECT_FALSE(click->isPlaying());
}

TEST_F(DispatcherTest, PressOfADeactivatedOrDestroyedDispatcherEndsQuietly) {
    // The deactivated case goes first because it can be undone; after the destroyed one there is
    // no dispatcher left to use.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        GameStatus::SetCanvasScreen("BackCanvas", "MainMenuPanel");
        dispatcher->Click("SettingButton"); // its action would come two frames later
        if (destroy)
            world().Destroy(&dispatcher->gameObject());
        else
            dispatcher->gameObject().SetActive(false);
        h().Advance(1.1f);
        EXPECT_EQ(GameStatus::CurrentScreen, "MainMenuPanel");
        EXPECT_EQ(h().ErrorCount(), 0);
        if (!destroy) {
            // The second pass presses the same control, so it needs the dispatcher active and the
            // button unlocked, whatever the abandoned press left behind.
            dispatcher->gameObject().SetActive(true);
            ButtonOf("SettingButton")->interactable = true;
        }
    }
}

TEST_F(DispatcherTest, AButtonHiddenMidPressIsStillUnlocked) {
    dispatcher->Click("SettingButton");
    h().Advance(0.6f);
    controls->SetActive(false);
    h().Advance(0.5f);
    // FindDescendant also reaches inactive objects, which is needed now that the parent is hidden.
    EXPECT_TRUE(
        controls->FindDescendant("SettingButton")->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(GameStatus::CurrentScreen, "SettingPanel") << "the press still acts";
}

TEST_F(DispatcherTest, LinkControlsWithoutALinkLogOnce) {
    Press("RateButton");
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_EQ(h().platform()->CountOf("OpenURL"), 0);
}

} // namespace
} // namespace game::test
