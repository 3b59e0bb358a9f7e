/*
 * Puts a Back component into the dispatcher scene and checks which screen
 * GameStatus::CurrentScreen names after a back key or a press of BackButton. A test sets the
 * canvas and CurrentScreen first, sends the input, then compares the screen, and in some tests the
 * holder and the click sound. GameStatus is reached statically, so a starting screen is set again
 * before the input of each table row.
 */
#include "game/controls/back.h"
#include "tests/game/dispatcher_scene.h"

#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"

#include <utility>

namespace game::test {
namespace {

class BackTest : public DispatcherScene {
protected:
    BackTest() { Make("Back").AddComponent<Back>(); }
};

struct BackCase {
    const char* from;
    const char* to;
    // Holds for the key route alone; the control route expects the holder hidden whatever this
    // says.
    bool hidesHolder;
};

// Every screen: where back leads, by the escape key (with a click) and by the back control
// (its press clicked already; the action adds none).
TEST_F(BackTest, OneStepUpFromEveryScreen) {
    // SplashPanel leads to itself, which stands for no step at all, while ExitPanel and
    // MainMenuPanel lead to each other.
    const BackCase cases[] = {
        {"ExitPanel", "MainMenuPanel", false},    {"MainMenuPanel", "ExitPanel", false},
        {"SettingPanel", "MainMenuPanel", false}, {"SelectWeaponPanel", "MainMenuPanel", false},
        {"HudPanel", "SelectWeaponPanel", true},  {"GamePlayPanel", "SelectWeaponPanel", true},
        {"SplashPanel", "SplashPanel", false}};
    for (bool viaKey : {true, false}) {
        for (const BackCase& c : cases) {
            SCOPED_TRACE(std::string(viaKey ? "key on " : "control on ") + c.from);
            // HudPanel is named as a canvas of its own, the others as panels of BackCanvas.
            // SplashPanel sets no canvas, so the one from the row before stays and only
            // CurrentScreen marks the start.
            if (std::string_view(c.from) == "HudPanel")
                GameStatus::SetCanvasScreen("HudPanel");
            else if (std::string_view(c.from) != "SplashPanel")
                GameStatus::SetCanvasScreen("BackCanvas", c.from);
            GameStatus::CurrentScreen = c.from;
            // Holder and click carry over between rows: after HudPanel by key the holder is off,
            // and a click still playing would spoil the isPlaying checks.
            holder->SetActive(true);
            click->Stop();
            if (viaKey) {
                ASSERT_TRUE(h().Key("Escape"));
                EXPECT_EQ(click->isPlaying(), std::string_view(c.from) != "SplashPanel");
                EXPECT_EQ(holder->activeSelf(), !c.hidesHolder);
            } else {
                Press("BackButton");
                EXPECT_FALSE(click->isPlaying()) << "no second click after the press's own";
                EXPECT_FALSE(holder->activeSelf()) << "the control always hides the holder";
            }
            EXPECT_EQ(GameStatus::CurrentScreen, c.to);
            if (std::string_view(c.to) != "SplashPanel") {
                EXPECT_TRUE(back->FindDescendant(c.to)->activeSelf());
            }
        }
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The keys that mean back: Escape and the pad's B and Back; another pad button is no back.
TEST_F(BackTest, EscapeAndThePadsBackButtonsGoBack) {
    const std::pair<const char*, const char*> cases[] = {{"Escape", "MainMenuPanel"},
                                                         {"PadB", "MainMenuPanel"},
                                                         {"PadBack", "MainMenuPanel"},
                                                         {"PadA", "SettingPanel"},
                                                         {"PadStart", "SettingPanel"}};
    for (const auto& [key, to] : cases) {
        SCOPED_TRACE(key);
        GameStatus::SetCanvasScreen("BackCanvas", "SettingPanel");
        GameStatus::CurrentScreen = "SettingPanel";
        // Key returns true for PadA and PadStart too, so the result does not tell whether back was
        // taken; the screen does.
        ASSERT_TRUE(h().Key(key));
        EXPECT_EQ(GameStatus::CurrentScreen, to);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(BackTest, EscapeFromTheHudWithoutADispatcherLogsOnce) {
    GameStatus::SetCanvasScreen("HudPanel");
    world().Destroy(&dispatcher->gameObject());
    h().Step();
    ASSERT_TRUE(h().Key("Escape"));
    EXPECT_EQ(GameStatus::CurrentScreen, "SelectWeaponPanel");
    // With a dispatcher the same key hides the holder; without one the screen still changes but
    // the holder stays on.
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(h().ErrorCount(), 1);
}

// The back key goes to an open modal overlay (the consent form) first: the screen stays.
TEST_F(BackTest, ModalOverlayTakesTheBackKeyFirst) {
    engine::Overlay& form = engine::CreateOverlay(world(), "Form");
    int backs = 0;
    form.onBack.AddListener([&backs] { ++backs; });
    GameStatus::SetCanvasScreen("BackCanvas", "SettingPanel");
    GameStatus::CurrentScreen = "SettingPanel";
    form.Show();
    h().Step();
    ASSERT_TRUE(h().Key("Escape"));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(GameStatus::CurrentScreen, "SettingPanel");
    // No step follows Hide: the very next Escape must already pass the form by, leaving backs at
    // 1.
    form.Hide();
    ASSERT_TRUE(h().Key("Escape"));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(GameStatus::CurrentScreen, "MainMenuPanel");
}

} // namespace
} // namespace game::test
