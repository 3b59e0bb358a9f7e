// ScreenManager through fixture scenes loaded by the real scene manager: the splash and its
// hand-over to a panel or a scene, the kept first manager and later copies, the platform
// requests, and the panel switches' error line.
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "game/state/game_status.h"
#include "game/state/screen_manager.h"
#include "tests/game/game_fixture.h"

#include <fmt/format.h>

#include <string>

namespace game::test {
namespace {

// Builds small scenes as JSON text, loads them, moves the clock on and checks which panels are
// active and what the manager recorded. A Settings value goes through ManagerJson into
// SplashScene, Open loads the result, one Step lets the manager make its first switch, and Advance
// runs the splash lifetime out. The manager's instance, current screen and splash flag are static
// and outlive a scene load, so a test that opens several scenes as separate runs calls
// ResetToDefaults before each. Platform requests and error lines are read back from the fixture's
// recorded calls and log.
struct Settings {
    bool isSplash = true;
    std::string canvas = "Canvas";
    std::string splash = "SplashPanel";
    std::string trigger = "LoadingPanel";
    float lifeTime = 4.0f;
    bool triggerIsScene = false;
};

// Doubled braces come out as single JSON braces, and the bools print as true and false, which JSON
// accepts. Names are inserted unescaped, so a quote or backslash in one would break the scene
// text.
std::string ManagerJson(const Settings& s) {
    return fmt::format(R"({{"name": "ScreenManager", "components": [{{"type": "ScreenManager",
        "isSplash": {}, "canvas": "{}", "splash": "{}", "trigger": "{}", "lifeTime": {},
        "triggerIsScene": {}}}]}})",
                       s.isSplash, s.canvas, s.splash, s.trigger, s.lifeTime, s.triggerIsScene);
}

// A splash scene: "Canvas" with "SplashPanel" and "LoadingPanel" (both shown, so the switches
// are seen), "BackCanvas" with two menu panels, and a manager.
std::string SplashScene(const Settings& s) {
    // The manager's JSON goes in as an argument, not as part of the format string, so its single
    // braces are not read as placeholders.
    return fmt::format(R"({{"scene": "Splash", "objects": [
        {{"name": "Canvas", "children": [{{"name": "SplashPanel"}}, {{"name": "LoadingPanel"}}]}},
        {{"name": "BackCanvas", "children": [{{"name": "MainMenuPanel", "active": false}},
                                             {{"name": "SettingPanel"}}]}},
        {}]}})",
                       ManagerJson(s));
}

class ScreenManagerTest : public GameFixture {
protected:
    // Reads the object's own flag, not its parents'. A path that finds nothing also gives false,
    // so a "not shown" check passes for an absent panel too.
    bool Shown(std::string_view path) {
        engine::SceneObject* o = h().Find(path);
        return o && o->activeSelf();
    }
    bool Open(const Settings& s) { return h().LoadScene(SplashScene(s), "Splash"); }
};

TEST_F(ScreenManagerTest, TheSplashShowsForItsLifetimeThenHandsOverToThePanel) {
    ASSERT_TRUE(Open(Settings{}));
    h().Step();
    EXPECT_TRUE(Shown("Canvas/SplashPanel"));
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    EXPECT_EQ(ScreenManager::CurrentScreen(), "SplashPanel");
    // 3.95 s and then 0.1 s bracket the 4 s lifetime, so the hand-over has to fall within that
    // last tenth.
    h().Advance(3.95f);
    EXPECT_TRUE(Shown("Canvas/SplashPanel")) << "not before 4 s";
    EXPECT_FALSE(ScreenManager::SplashShown);
    h().Advance(0.1f);
    EXPECT_FALSE(Shown("Canvas/SplashPanel"));
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
    EXPECT_TRUE(ScreenManager::SplashShown);
    EXPECT_EQ(ScreenManager::CurrentScreen(), "LoadingPanel");
    EXPECT_TRUE(Shown("BackCanvas/SettingPanel")) << "only its own canvas is switched";

    // The game's own screen record follows the hand-over; back has nothing to do on a
    // loading screen.
    EXPECT_EQ(GameStatus::CurrentScreen, "LoadingPanel");
    GameStatus::GoBackCanvas(false);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel"));
    EXPECT_FALSE(Shown("BackCanvas/MainMenuPanel"));
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ScreenManagerTest, TheLifetimeRunsOnScaledTime) {
    ASSERT_TRUE(Open(Settings{.lifeTime = 1.0f}));
    // At half speed the 1 s lifetime takes 2 s of advanced time: 1.9 s gives 0.95 scaled seconds,
    // still too few, and 2.1 s gives 1.05.
    world().time().timeScale = 0.5f;
    h().Step();
    h().Advance(1.9f);
    EXPECT_FALSE(ScreenManager::SplashShown);
    h().Advance(0.2f);
    EXPECT_TRUE(ScreenManager::SplashShown);
}

TEST_F(ScreenManagerTest, ASceneTriggerLoadsThatSceneAndTheManagerStays) {
    h().scenes()->RegisterSceneText("Menu", R"({"scene": "Menu", "objects": [{"name": "Range"}]})");
    ASSERT_TRUE(Open(Settings{.trigger = "Menu", .lifeTime = 2.0f, .triggerIsScene = true}));
    h().Step();
    h().Advance(1.9f);
    EXPECT_EQ(h().scenes()->activeSceneName(), "Splash");
    h().Advance(0.2f);
    EXPECT_EQ(h().scenes()->activeSceneName(), "Menu");
    EXPECT_TRUE(ScreenManager::SplashShown);
    ASSERT_TRUE(ScreenManager::Instance);
    // Comparing addresses proves that the object found is the one holding the first manager, not
    // another of the same name.
    EXPECT_EQ(world().Find("ScreenManager"), &ScreenManager::Instance->gameObject())
        << "the first manager survives the load";
    EXPECT_EQ(world().Find("Canvas"), nullptr) << "the splash scene is gone";
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ScreenManagerTest, AnEmptyTriggerHandsOverToNothing) {
    for (bool isScene : {false, true}) {
        SCOPED_TRACE(isScene ? "scene trigger" : "panel trigger");
        // The first pass leaves SplashShown true; without the reset the second pass would open
        // without its splash and the panel check below would not hold.
        ScreenManager::ResetToDefaults();
        ASSERT_TRUE(Open(Settings{.trigger = "", .lifeTime = 0.5f, .triggerIsScene = isScene}));
        h().Step();
        h().Advance(1.0f);
        // The lifetime still ends and is recorded, even with no panel or scene to go to.
        EXPECT_TRUE(ScreenManager::SplashShown);
        EXPECT_TRUE(Shown("Canvas/SplashPanel")) << "the splash stays on screen";
        EXPECT_EQ(h().scenes()->activeSceneName(), "Splash");
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(ScreenManagerTest, ALaterManagerRemovesItselfAndOnlyShowsItsTrigger) {
    ASSERT_TRUE(Open(Settings{.trigger = "Next", .lifeTime = 0.5f, .triggerIsScene = true}));
    // Registering after Open is early enough, because the scene is looked up by name only when the
    // 0.5 s lifetime ends. In "Next" the trigger panel starts hidden and the splash panel shown,
    // so both must change for the checks below to pass. The copy keeps isSplash true, yet must not
    // show a splash.
    h().scenes()->RegisterSceneText("Next",
                                    fmt::format(R"({{"scene": "Next", "objects": [
        {{"name": "BackCanvas", "children": [{{"name": "MainMenuPanel", "active": false}},
                                             {{"name": "SettingPanel"}}]}},
        {}]}})",
                                                ManagerJson(Settings{.canvas = "BackCanvas",
                                                                     .splash = "SettingPanel",
                                                                     .trigger = "MainMenuPanel"})));
    h().Step();
    ScreenManager* first = ScreenManager::Instance.get();
    ASSERT_NE(first, nullptr);
    // Taken after the first manager has made its requests, so equal counts at the end mean the
    // copy made none.
    const int sleepCalls = h().platform()->CountOf("SetScreenSleepTimeout");
    const int screenCalls = h().platform()->CountOf("SetFullScreen");
    h().Advance(0.6f);
    ASSERT_EQ(h().scenes()->activeSceneName(), "Next");
    // The load happens within the Advance above; this frame belongs to the new scene, before its
    // switch and the copy's removal are checked.
    h().Step();

    EXPECT_EQ(ScreenManager::Instance.get(), first);
    EXPECT_TRUE(Shown("BackCanvas/MainMenuPanel"));
    EXPECT_FALSE(Shown("BackCanvas/SettingPanel")) << "its splash is never shown";
    EXPECT_EQ(ScreenManager::CurrentScreen(), "MainMenuPanel") << "recorded on the first";
    int managers = 0;
    // The surviving first manager is counted too, so a total of one means the copy is gone.
    world().VisitActive([&](engine::SceneObject& o) {
        managers += o.GetComponent<ScreenManager>() ? 1 : 0;
        return true;
    });
    EXPECT_EQ(managers, 1) << "the copy destroyed its own object";
    EXPECT_EQ(h().platform()->CountOf("SetScreenSleepTimeout"), sleepCalls);
    EXPECT_EQ(h().platform()->CountOf("SetFullScreen"), screenCalls);
    EXPECT_EQ(GameStatus::CurrentScreen, "MainMenuPanel") << "back sees the main menu";
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ScreenManagerTest, TheSplashShowsAtMostOncePerRun) {
    struct Case {
        bool isSplash;
        bool splashShown;
        bool showsSplash;
    };
    for (const Case c :
         {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "isSplash " << c.isSplash << ", shown " << c.splashShown);
        ScreenManager::ResetToDefaults();
        // Set after the reset, which would otherwise wipe it, and before the load, so the manager
        // finds it when it starts.
        ScreenManager::SplashShown = c.splashShown;
        ASSERT_TRUE(Open(Settings{.isSplash = c.isSplash, .lifeTime = 0.5f}));
        h().Step();
        // Both panels start active, so this is true only once a switch has hidden the loading
        // panel and kept the splash.
        EXPECT_EQ(Shown("Canvas/SplashPanel") && !Shown("Canvas/LoadingPanel"), c.showsSplash);
        ASSERT_TRUE(ScreenManager::Instance);
        // The pending "LifeTime" call is the splash timer; it must not be running when no splash
        // is shown.
        EXPECT_EQ(ScreenManager::Instance->IsInvoking("LifeTime"), c.showsSplash);
        h().Advance(1.0f);
        // With isSplash false and the flag false, no timer runs and the flag stays false after 1
        // s; with isSplash true, the 0.5 s timer has set it.
        EXPECT_EQ(ScreenManager::SplashShown, c.splashShown || c.showsSplash);
    }

    // The splash scene loaded again in the same run: its manager is a later copy.
    ScreenManager::ResetToDefaults();
    ASSERT_TRUE(Open(Settings{.lifeTime = 0.5f}));
    h().Step();
    h().Advance(1.0f);
    h().scenes()->RegisterSceneText("Splash", SplashScene(Settings{.lifeTime = 0.5f}));
    ASSERT_TRUE(h().scenes()->LoadScene("Splash"));
    h().Step(2);
    EXPECT_TRUE(Shown("Canvas/LoadingPanel")) << "straight to the trigger";
    EXPECT_FALSE(Shown("Canvas/SplashPanel"));
}

TEST_F(ScreenManagerTest, TheFirstManagerKeepsTheScreenAwakeAndAsksForFullScreenOnPhones) {
    struct Case {
        engine::RuntimePlatform platform;
        int fullScreenCalls;
    };
    for (const Case c :
         {Case{engine::RuntimePlatform::Android, 1}, Case{engine::RuntimePlatform::IPhonePlayer, 1},
          Case{engine::RuntimePlatform::LinuxPlayer, 0},
          Case{engine::RuntimePlatform::WindowsPlayer, 0}}) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        // Makes each case's manager the first one again; a later copy sends no platform requests
        // and the counts would stay at zero.
        ScreenManager::ResetToDefaults();
        h().platform()->ClearCalls();
        // The platform has to be set before Open, since the manager chooses its requests while the
        // scene loads.
        h().platform()->SetPlatform(c.platform);
        ASSERT_TRUE(Open(Settings{}));
        // No frame has been stepped yet, so the requests must come from the load itself.
        EXPECT_EQ(h().platform()->screenSleepTimeout(), engine::PlatformServices::kNeverSleep);
        EXPECT_EQ(h().platform()->CountOf("SetFullScreen"), c.fullScreenCalls);
        if (c.fullScreenCalls) {
            EXPECT_EQ(h().platform()->LastArgument("SetFullScreen"), "true");
        }
    }
}

TEST_F(ScreenManagerTest, ASwitchToAMissingPanelHidesAllAndReportsIt) {
    ASSERT_TRUE(Open(Settings{}));
    h().Step();
    h().log().Clear();
    // No child has this name. The switch hides the canvas's panels all the same, including the
    // splash that was showing, while the recorded screen stays at the last successful one.
    EXPECT_EQ(ScreenManager::SetActive("Canvas", "LoadingPanle"), nullptr);
    EXPECT_TRUE(h().log().Contains("Invalid name for parent or for : LoadingPanle."));
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_FALSE(Shown("Canvas/SplashPanel"));
    EXPECT_FALSE(Shown("Canvas/LoadingPanel"));
    EXPECT_EQ(ScreenManager::CurrentScreen(), "SplashPanel") << "kept on failure";

    // A valid switch still works after the failed one, and returns the panel it showed.
    EXPECT_EQ(ScreenManager::SetActive("LoadingPanel"), h().Find("Canvas/LoadingPanel"))
        << "the one-argument form works on \"Canvas\"";
    EXPECT_EQ(ScreenManager::GetChild("NoSuchCanvas", "LoadingPanel"), nullptr);
    // The line names the child asked for even though it is the parent that is absent. The earlier
    // failure logged a different spelling, so it cannot satisfy this check.
    EXPECT_TRUE(h().log().Contains("Invalid name for parent or for : LoadingPanel."));
    EXPECT_EQ(ScreenManager::GetChild("Canvas", "splashpanel"), nullptr) << "names are exact";
}

} // namespace
} // namespace game::test
