// The shipped "GamePlay" scene with the shipped ad networks, headless: the banner arrives and
// covers no control of the menus or the HUD, the third event's interstitial comes and goes under
// script control, and offline the same road runs without ads and without errors.
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/admob_controller.h"
#include "game/ads/palo_ads_manager.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/weapon_table.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/shot_tally.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

class GamePlayAdsTest : public GameFixture {
protected:
    enum class Cap { Shipped, Off };
    // `Cap::Off` (0/0) for the tests that need the third event's interstitial within seconds
    // of the menu: they pin the road without the frequency cap.
    void Load(bool offline, Cap cap = Cap::Shipped) {
        world().screen() = {1280, 720};
        ASSERT_EQ(MissingGameplayContent(world()), "");
        if (cap == Cap::Off) {
            sdk::AdsConfig config = ads().config();
            config.firstInterstitialAfterSeconds = 0.0;
            config.minSecondsBetweenInterstitials = 0.0;
            ads().Reconfigure(std::move(config));
        }
        ads().runtime().SetOffline(offline);
        double ms = 0.0;
        ASSERT_TRUE(LoadGamePlayTimed(world(), ms));
        h().Step(2);
    }
    sdk::AdServices& ads() { return *world().GetSystem<sdk::AdServices>(); }
    void Tap(std::string_view control) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    // Every active button of the scene's canvases (not the ads' own) that reaches above the
    // area the banner leaves.
    std::string ControlsUnderTheBanner() {
        const float limit = static_cast<float>(world().screen().height) -
                            ads().runtime().presenter().BannerHeightPx();
        auto* ui = world().GetSystem<engine::UiSystem>();
        std::string out;
        int seen = 0;
        for (engine::Button* b : world().FindObjectsOfType<engine::Button>()) {
            const engine::SceneObject* root = &b->gameObject();
            while (root->parent())
                root = root->parent();
            if (root->GetComponent<engine::Overlay>())
                continue;
            ++seen;
            const engine::Rect r = ui->ScreenRect(b->gameObject());
            if (r.y + r.height > limit + 0.5f)
                out += b->gameObject().name() + " ";
        }
        EXPECT_GT(seen, 0);
        return out;
    }
};

TEST_F(GamePlayAdsTest, TheBannerCoversNoControlOfTheMenusOrTheHud) {
    Load(false);
    h().Advance(7.0f);
    ASSERT_TRUE(ads().runtime().presenter().BannerShown());
    EXPECT_EQ(ads().runtime().presenter().BannerHeightPx(), 72);
    EXPECT_EQ(ControlsUnderTheBanner(), "") << "on the main menu";
    Tap("WeaponaryButton");
    EXPECT_EQ(ControlsUnderTheBanner(), "") << "on the categories";
    Tap("RifleCategoryButton");
    Tap("Weapon3");
    EXPECT_EQ(ControlsUnderTheBanner(), "") << "on the HUD";
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

TEST_F(GamePlayAdsTest, TheThirdEventsInterstitialIsClosedByScript) {
    Load(false, Cap::Off);
    const ShotTally& tally = ShotTally::AddTo(world());
    h().Advance(7.0f);
    ASSERT_TRUE(AdmobController::Instance && AdmobController::Instance->IsIntLoaded());
    // Two categories, then a gun: the gun selection is the third event (callback index 2).
    ASSERT_TRUE(h().Play("click WeaponaryButton\nwait 1.2\nclick PistolCategoryButton\nwait 0.5\n"
                         "click CategoryBackButton\nwait 0.3\nclick RifleCategoryButton\n"
                         "wait 0.5\nclick Weapon3\nwait 2.5\n"));
    EXPECT_EQ(AdmobController::Instance->IntcallBackIndex, 2);
    ASSERT_TRUE(ads().runtime().presenter().FullScreenBusy());
    EXPECT_FALSE(h().Click("FireButton")) << "the HUD is behind the ad";
    h().log().Clear(); // the refused click's own error line
    ASSERT_TRUE(h().Play("click AdClose\nwait 0.5\n"));
    EXPECT_FALSE(ads().runtime().presenter().FullScreenBusy());
    const int fired = tally.shots();
    ASSERT_TRUE(h().Play("click FireButton\nwait 0.6\n"));
    EXPECT_EQ(tally.shots(), fired + 1);
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The interstitial due at a gun selection waits while the player holds the fire control down
// (through the UI, as a finger holds it) and opens once it is let go.
TEST_F(GamePlayAdsTest, NoInterstitialOpensWhileTheFireControlIsHeld) {
    Load(false, Cap::Off);
    h().Advance(7.0f);
    ASSERT_TRUE(AdmobController::Instance && AdmobController::Instance->IsIntLoaded());
    // Two categories, then the minigun: its selection is the counter's turn.
    ASSERT_TRUE(h().Play("click WeaponaryButton\nwait 1.2\nclick PistolCategoryButton\nwait 0.5\n"
                         "click CategoryBackButton\nwait 0.3\nclick HeavyCategoryButton\n"
                         "wait 0.5\nclick Weapon11\nframes 2\n"));
    const engine::SceneObject* fire = world().Find("FireButton");
    ASSERT_NE(fire, nullptr);
    // Held from the HUD's first frame, before the veil of the due request comes up.
    const glm::vec2 at = h().ReferencePointOf(*fire);
    ASSERT_TRUE(h().PointerDown(at.x, at.y));
    Player* minigun = GunHandler::CurrentPlayer(world());
    ASSERT_NE(minigun, nullptr);
    ASSERT_EQ(GunHandler::index, kMinigunIndex);
    const int full = minigun->GetAmmo();
    h().Advance(3.0f);
    EXPECT_FALSE(ads().runtime().presenter().FullScreenBusy()) << "never while fire is held";
    EXPECT_LT(minigun->GetAmmo(), full) << "the minigun fired all along";
    EXPECT_EQ(AdmobController::Instance->IntcallBackIndex, 2) << "the request waits";
    ASSERT_TRUE(h().PointerUp(at.x, at.y)); // a lifted finger, whatever now covers the control
    h().Advance(0.3f);
    EXPECT_TRUE(ads().runtime().presenter().FullScreenBusy()) << "it opens after the release";
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

TEST_F(GamePlayAdsTest, OfflineTheRoadRunsWithoutAds) {
    Load(true);
    const ShotTally& tally = ShotTally::AddTo(world());
    ASSERT_TRUE(h().Play("wait 7\nclick WeaponaryButton\nwait 1.2\nclick PistolCategoryButton\n"
                         "wait 0.5\nclick CategoryBackButton\nwait 0.3\nclick RifleCategoryButton\n"
                         "wait 0.5\nclick Weapon3\nwait 2.5\nclick FireButton\nwait 0.6\n"));
    EXPECT_FALSE(ads().runtime().presenter().BannerShown());
    EXPECT_FALSE(ads().runtime().presenter().FullScreenBusy());
    EXPECT_EQ(tally.shots(), 1);
    for (const auto& line : h().log().Entries())
        if (line.level == engine::LogLevel::Error) {
            EXPECT_NE(line.text.find("NetworkError"), std::string::npos)
                << "only the failed loads are errors: " << line.text;
        }
}

// The settings' Offline toggle in the shipped scene: flipped before the ad controller's first
// loads, those fail and play goes on; flipped back, the stored setting says online again.
TEST_F(GamePlayAdsTest, TheSettingsOfflineToggleTakesTheNextLoadsOffline) {
    Load(false);
    auto* label = h().Find("BackCanvas/SettingPanel/OfflineButton/Text");
    ASSERT_NE(label, nullptr);
    auto* prefs = world().GetSystem<engine::Preferences>();
    Tap("SettingButton");
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Off");
    ASSERT_TRUE(h().Play("click OfflineButton\nwait 0.2\nclick BackButton\nwait 7\n"));
    EXPECT_TRUE(ads().runtime().offline());
    EXPECT_EQ(prefs->GetInt(sdk::kOfflinePreferenceKey, -1), 1);
    EXPECT_FALSE(ads().runtime().presenter().BannerShown());
    EXPECT_TRUE(h().log().ContainsPart("NetworkError"));
    ASSERT_TRUE(h().Play("click SettingButton\nwait 1.1\nclick OfflineButton\nwait 0.2\n"));
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Off");
    EXPECT_FALSE(ads().runtime().offline());
    EXPECT_EQ(prefs->GetInt(sdk::kOfflinePreferenceKey, -1), 0);
    ASSERT_TRUE(h().Play("click BackButton\nwait 1.1\nclick WeaponaryButton\nwait 1.2\n"));
    EXPECT_EQ(GameStatus::CurrentScreen, "SelectWeaponPanel") << "play goes on";
}

} // namespace
} // namespace game::test
