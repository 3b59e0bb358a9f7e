// The shipped menus worked by the keyboard and the pad alone, headless: the arrows (the pad's
// d-pad arrives as them) move the focus, Return, Space or the pad's A press, Escape, B or Back go
// back as each panel's own back control does; the HUD keeps its own keys; the consent form, the
// exit dialog and the interstitial are answered by keys; the focus ring shows after a key and
// goes with the pointer.
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/admob_controller.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/gun_handler.h"
#include "sdk/consent/consent_form_view.h"
#include "sdk/consent/consent_module.h"
#include "sdk/presentation/ad_presenter.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/shot_tally.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game::test {
namespace {

class MenuKeysTest : public GameFixture {
protected:
    void LoadGamePlay() {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        h().Step(2);
    }
    /// A player's press of `key`, then time for its control's press sequence and screen.
    void Press(const std::string& key) {
        ASSERT_TRUE(h().Key(key)) << key;
        h().Advance(0.25f);
    }
    engine::FocusNavigator& focus() { return world().GetSystem<engine::UiSystem>()->focus(); }
    std::string Focused() {
        engine::SceneObject* f = focus().Focused();
        return f ? f->name() : "(none)";
    }
    bool Shown(std::string_view path) {
        engine::SceneObject* o = h().Find(path);
        return o && o->activeInHierarchy();
    }
};

constexpr const char* kList = "BackCanvas/SelectWeaponPanel/CategoryList";
constexpr const char* kRifles = "BackCanvas/SelectWeaponPanel/CategoryPanel4";
constexpr const char* kHud = "Canvas/HudPanel";
constexpr const char* kMenu = "BackCanvas/MainMenuPanel";
constexpr const char* kSettings = "BackCanvas/SettingPanel";
constexpr const char* kExit = "BackCanvas/ExitPanel";

struct Row {
    const char* name;
    std::vector<std::string> path; // the keys that reach the panel, from the first main menu
    std::string key;               // the key under test
    const char* screen;            // GameStatus.CurrentScreen after it
    const char* focus;             // the focused control after it
    const char* shown;             // a panel shown after it
    const char* hidden = nullptr;  // a panel hidden after it
    bool (*holds)() = nullptr;     // what else must hold
};

const std::vector<std::string> kToCategories{"Return"};
const std::vector<std::string> kToRifles{"Return", "Down", "Return"};
const std::vector<std::string> kToHud{"Return", "Down", "Return", "Return"};
// The first key places the focus on PLAY, the second goes down to SETTINGS.
const std::vector<std::string> kToSettings{"Down", "Down", "Return"};
// Escape on a main menu reached back from the settings (GameStatus.CurrentScreen set by it).
const std::vector<std::string> kToExit{"Down", "Down", "Return", "Escape", "Escape"};

// Panels × keys: each row starts at the first main menu, reaches its panel by keys, presses one.
const Row kRows[] = {
    {"PlayByReturn", {}, "Return", ScreenList::SELECT_WEAPON, "PistolCategoryButton", kList},
    {"PlayByPadA", {}, "PadA", ScreenList::SELECT_WEAPON, "PistolCategoryButton", kList},
    {"CategoriesByRight", kToCategories, "Right", ScreenList::SELECT_WEAPON,
     "SubMachineCategoryButton", kList},
    {"CategoriesByDown", kToCategories, "Down", ScreenList::SELECT_WEAPON, "RifleCategoryButton",
     kList},
    {"CategoriesUpToTheirBackControl", kToCategories, "Up", ScreenList::SELECT_WEAPON, "BackButton",
     kList},
    {"ACategoryByReturn",
     {"Return", "Down"},
     "Return",
     ScreenList::SELECT_WEAPON,
     "Weapon3",
     kRifles,
     kList},
    {"AGunByReturnReachesTheHud", kToRifles, "Return", ScreenList::HUD, "(none)", kHud, kRifles,
     [] { return GunHandler::index == 2; }},
    {"AGunByPadA",
     {"Return", "Down", "Return", "Right"},
     "PadA",
     ScreenList::HUD,
     "(none)",
     kHud,
     nullptr,
     [] { return GunHandler::index == 11; }},
    // Back on a screen, the focus is where it was when the player left it.
    {"CategoryBackByEscape", kToRifles, "Escape", ScreenList::SELECT_WEAPON, "RifleCategoryButton",
     kList, kRifles},
    {"CategoryBackByPadB", kToRifles, "PadB", ScreenList::SELECT_WEAPON, "RifleCategoryButton",
     kList, kRifles},
    {"CategoryBackByItsBackControl",
     {"Return", "Down", "Return", "Up"},
     "Return",
     ScreenList::SELECT_WEAPON,
     "RifleCategoryButton",
     kList,
     kRifles},
    {"CategoriesBackByEscape", kToCategories, "Escape", ScreenList::MAIN_MENU, "WeaponaryButton",
     kMenu},
    {"CategoriesBackByPadBack", kToCategories, "PadBack", ScreenList::MAIN_MENU, "WeaponaryButton",
     kMenu},
    {"HudBackByEscape", kToHud, "Escape", ScreenList::SELECT_WEAPON, "Weapon3", kRifles, kHud},
    {"HudBackByPadB", kToHud, "PadB", ScreenList::SELECT_WEAPON, "Weapon3", kRifles, kHud},
    {"SettingsByReturn",
     {"Down", "Down"},
     "Return",
     ScreenList::SETTING,
     "VibrationButton",
     kSettings},
    {"VibrationToggleByReturn", kToSettings, "Return", ScreenList::SETTING, "VibrationButton",
     kSettings, nullptr, [] { return !GameStatus::Vibration && GameStatus::ShellNoise; }},
    {"ShellNoiseToggleByPadA",
     {"Down", "Down", "Return", "Down"},
     "PadA",
     ScreenList::SETTING,
     "ShellNoiseButton",
     kSettings,
     nullptr,
     [] { return GameStatus::Vibration && !GameStatus::ShellNoise; }},
    {"ToggleBackBySpace",
     {"Down", "Down", "Return", "Return"},
     "Space",
     ScreenList::SETTING,
     "VibrationButton",
     kSettings,
     nullptr,
     [] { return GameStatus::Vibration; }},
    {"SettingsBackByEscape", kToSettings, "Escape", ScreenList::MAIN_MENU, "SettingButton", kMenu,
     kSettings},
    {"SettingsBackByPadB", kToSettings, "PadB", ScreenList::MAIN_MENU, "SettingButton", kMenu,
     kSettings},
    {"SettingsBackByItsBackControl",
     {"Down", "Down", "Return", "Up"},
     "Return",
     ScreenList::MAIN_MENU,
     "SettingButton",
     kMenu,
     kSettings},
    {"ExitDialogByEscape",
     {"Down", "Down", "Return", "Escape"},
     "Escape",
     ScreenList::EXIT,
     "NoButton",
     kExit,
     kMenu},
    {"ExitDialogByTheExitControl",
     {"Down", "Down", "Down"},
     "Return",
     ScreenList::EXIT,
     "NoButton",
     kExit,
     kMenu},
    {"ExitDialogBackByEscape", kToExit, "Escape", ScreenList::MAIN_MENU, "SettingButton", kMenu,
     kExit},
    {"ExitDialogBackByPadB", kToExit, "PadB", ScreenList::MAIN_MENU, "SettingButton", kMenu, kExit},
    {"ExitDialogNoByReturn", kToExit, "Return", ScreenList::MAIN_MENU, "SettingButton", kMenu,
     kExit},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class MenuKeysTableTest : public MenuKeysTest, public ::testing::WithParamInterface<Row> {};

TEST_P(MenuKeysTableTest, TheKeyDoesWhatThePanelsControlDoes) {
    const Row& row = GetParam();
    LoadGamePlay();
    for (const std::string& key : row.path)
        Press(key);
    h().log().Clear();
    Press(row.key);
    EXPECT_EQ(GameStatus::CurrentScreen, row.screen);
    EXPECT_EQ(Focused(), row.focus);
    EXPECT_TRUE(Shown(row.shown)) << row.shown;
    if (row.hidden) {
        EXPECT_FALSE(Shown(row.hidden)) << row.hidden;
    }
    if (row.holds) {
        EXPECT_TRUE(row.holds());
    }
    EXPECT_FALSE(h().platform()->quitRequested());
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

INSTANTIATE_TEST_SUITE_P(PanelsByKeys, MenuKeysTableTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape on the main menu opens the exit dialog; its Yes is a key away and quits through the
// platform.
TEST_F(MenuKeysTest, TheExitDialogsYesByKeysQuits) {
    LoadGamePlay();
    for (const std::string& key : kToExit)
        Press(key);
    ASSERT_EQ(GameStatus::CurrentScreen, ScreenList::EXIT);
    ASSERT_EQ(Focused(), "NoButton") << "the safe answer first";
    Press("Left");
    ASSERT_EQ(Focused(), "YesButton");
    EXPECT_FALSE(h().platform()->quitRequested());
    Press("Return");
    EXPECT_TRUE(h().platform()->quitRequested());
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// In the menus the arrows move the focus and leave the camera alone; on the HUD they turn it, and
// Space fires, with no focus anywhere (the HUD's canvas opts out).
TEST_F(MenuKeysTest, TheHudKeepsItsKeysAndTheMenusArrowsTurnNothing) {
    LoadGamePlay();
    const ShotTally& tally = ShotTally::AddTo(world());
    const auto cameraTurn = [this] {
        engine::Camera* camera = engine::Camera::main(world());
        return camera ? camera->transform().localRotation() : glm::quat(0, 0, 0, 0);
    };
    const glm::quat menuView = cameraTurn();
    h().input()->InjectKeyDown(engine::Key::Right);
    h().Advance(0.5f);
    h().input()->InjectKeyUp(engine::Key::Right);
    h().Step();
    EXPECT_EQ(cameraTurn(), menuView) << "the menu camera stays put";
    EXPECT_EQ(Focused(), "WeaponaryButton");

    for (const std::string& key : kToHud)
        Press(key);
    ASSERT_EQ(GameStatus::CurrentScreen, ScreenList::HUD);
    h().Advance(0.5f);
    EXPECT_EQ(Focused(), "(none)");
    EXPECT_FALSE(focus().RingShown());
    const int fired = tally.shots();
    Press("Space");
    h().Advance(0.3f);
    EXPECT_EQ(tally.shots(), fired + 1) << "Space taps the fire control";
    EXPECT_EQ(Focused(), "(none)");
    const glm::quat playView = cameraTurn();
    h().input()->InjectKeyDown(engine::Key::Right);
    h().Advance(0.5f);
    h().input()->InjectKeyUp(engine::Key::Right);
    h().Step();
    EXPECT_LT(std::abs(glm::dot(cameraTurn(), playView)), 0.9999f) << "the arrows turn the view";
    EXPECT_EQ(Focused(), "(none)");
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The ring shows in the state dump from a key on, goes when the pointer moves or a touch begins.
TEST_F(MenuKeysTest, TheRingComesWithAKeyAndGoesWithThePointerOrATouch) {
    LoadGamePlay();
    const auto ring = [this] { return h().Dump()["focus"]; };
    EXPECT_EQ(ring()["ring"], false);
    Press("Down");
    EXPECT_EQ(ring()["ring"], true);
    EXPECT_EQ(ring()["control"], "BackCanvas/MainMenuPanel/WeaponaryButton");
    ASSERT_TRUE(h().PointerMove(300, 300));
    EXPECT_EQ(ring()["ring"], false);
    EXPECT_EQ(ring()["control"], "BackCanvas/MainMenuPanel/WeaponaryButton");
    Press("Down");
    EXPECT_EQ(ring()["control"], "BackCanvas/MainMenuPanel/SettingButton");
    EXPECT_EQ(ring()["ring"], true);
    ASSERT_TRUE(h().TouchBegin(300, 300));
    EXPECT_EQ(ring()["ring"], false);
    ASSERT_TRUE(h().TouchEnd());
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The consent form over the splash, answered by the pad: no answer is focused for the player, so
// A alone does nothing; the d-pad picks a side, A answers.
TEST_F(MenuKeysTest, TheConsentFormIsAnsweredByThePad) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    sdk::ConsentModule& module =
        sdk::ConsentModule::AddTo(world(), GUNSTAND_SOURCE_DIR "/content/config/consent.json");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("Splash"));
    const auto formShown = [this] {
        return world().Find(sdk::ConsentFormView::kOverlayName) != nullptr;
    };
    for (int i = 0; i < 120 && !formShown(); ++i)
        h().Step();
    ASSERT_TRUE(formShown());
    Press("PadA");
    EXPECT_TRUE(formShown()) << "nothing was focused, so nothing was answered";
    EXPECT_EQ(Focused(), "(none)");
    Press("Right"); // the d-pad
    EXPECT_EQ(Focused(), sdk::ConsentFormView::kRefuseButton);
    Press("Left");
    EXPECT_EQ(Focused(), sdk::ConsentFormView::kConsentButton);
    Press("PadA");
    EXPECT_FALSE(formShown());
    EXPECT_TRUE(module.CanRequestPersonalisedAds());
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The interstitial due at the third event comes up over the HUD: the focus starts on its close
// control, the keys stay among its controls, Space presses the close control (not the fire
// control behind); then Space fires again.
TEST_F(MenuKeysTest, TheInterstitialIsClosedByKeys) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    // The frequency cap off (0/0): the third event's interstitial comes within seconds.
    auto& ads = *world().GetSystem<sdk::AdServices>();
    sdk::AdsConfig config = ads.config();
    config.firstInterstitialAfterSeconds = 0.0;
    config.minSecondsBetweenInterstitials = 0.0;
    ads.Reconfigure(std::move(config));
    double ms = 0.0;
    ASSERT_TRUE(LoadGamePlayTimed(world(), ms));
    const ShotTally& tally = ShotTally::AddTo(world());
    h().Step(2);
    h().Advance(7.0f);
    ASSERT_TRUE(AdmobController::Instance && AdmobController::Instance->IsIntLoaded());
    auto& presenter = world().GetSystem<sdk::AdServices>()->runtime().presenter();
    // Two categories, then a gun: the gun selection is the third event.
    for (const char* key : {"Return", "Return", "Escape", "Down", "Return", "Return"})
        Press(key);
    h().Advance(2.0f);
    ASSERT_TRUE(presenter.FullScreenBusy());
    EXPECT_EQ(Focused(), sdk::AdPresenter::kCloseName);
    EXPECT_TRUE(focus().RingShown());
    for (const char* key : {"Left", "Down", "Right", "Up"}) {
        Press(key);
        EXPECT_TRUE(Focused() == sdk::AdPresenter::kCloseName ||
                    Focused() == sdk::AdPresenter::kTapName)
            << key << ": " << Focused();
    }
    for (int i = 0; i < 2 && Focused() != sdk::AdPresenter::kCloseName; ++i)
        Press("Right");
    ASSERT_EQ(Focused(), sdk::AdPresenter::kCloseName);
    const int fired = tally.shots();
    Press("Space"); // the press key of the ad's focus, not the fire control behind it
    EXPECT_FALSE(presenter.FullScreenBusy());
    EXPECT_EQ(tally.shots(), fired);
    EXPECT_EQ(Focused(), "(none)") << "back on the HUD, which opts out";
    Press("Space");
    h().Advance(0.3f);
    EXPECT_EQ(tally.shots(), fired + 1);
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
