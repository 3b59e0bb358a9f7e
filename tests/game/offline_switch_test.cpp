// The settings' Offline toggle: it takes the ad networks offline for the loads that follow and
// back online, shows its state with the toggles' sprites and "On"/"Off", and the choice is kept
// in the preferences for the next run.
#include "engine/core/world.h"
#include "game/ads/offline_switch.h"
#include "tests/game/ads_fixture.h"
#include "tests/game/consent_run.h"

#include "engine/image/sprite.h"
#include "engine/scene/world_setup.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace game::test {
namespace {

class OfflineSwitchTest : public AdsFixture {
protected:
    // Builds a panel that carries the switch, with a control below it holding the Image and a Text
    // child. The control is assigned before the step, so the first frame already writes the label
    // and sprite that the tests start from.
    OfflineSwitchTest() {
        auto& panel = Make("SettingPanel");
        auto& control = Make("OfflineButton", &panel);
        image = &control.AddComponent<engine::Image>();
        label = &Make("Text", &control).AddComponent<engine::Text>();
        toggle = &panel.AddComponent<OfflineSwitch>();
        toggle->button = &control;
        h().Step();
    }
    // A missing sprite becomes a readable word, so a failed comparison prints it instead of
    // dereferencing null.
    std::string Sprite() const { return image->sprite ? image->sprite->path() : "(none)"; }

    engine::Image* image = nullptr;
    engine::Text* label = nullptr;
    OfflineSwitch* toggle = nullptr;
};

TEST_F(OfflineSwitchTest, LaterLoadsFailWhileOnAndSucceedAgainWhenOff) {
    EXPECT_EQ(label->text, "Off");
    EXPECT_EQ(Sprite(), "Texture/OfflineButtonOff");

    toggle->Toggle();
    EXPECT_TRUE(ads().runtime().offline());
    // The fallback of -1 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(prefs().GetInt(sdk::kOfflinePreferenceKey, -1), 1);
    EXPECT_EQ(label->text, "On");
    EXPECT_EQ(Sprite(), "Texture/OfflineButtonOn");
    EXPECT_TRUE(h().log().Contains("Offline : True"));

    // Asked for only after the switch is on, so the loads that follow meet offline networks.
    AdmobController& c = ReadyController();
    h().Advance(1.0f);
    EXPECT_FALSE(c.IsIntLoaded());
    EXPECT_FALSE(ads().runtime().presenter().BannerShown());
    EXPECT_TRUE(h().log().ContainsPart("NetworkError"));

    toggle->Toggle();
    EXPECT_FALSE(ads().runtime().offline());
    EXPECT_EQ(prefs().GetInt(sdk::kOfflinePreferenceKey, -1), 0);
    EXPECT_EQ(label->text, "Off");
    EXPECT_TRUE(h().log().Contains("Offline : False"));
    // Emptied so that the banner line checked below must come from the new loads and not from
    // earlier ones.
    h().log().Clear();
    // Both loads are requested explicitly; the test does not count on the switch to repeat those
    // that failed while offline.
    c.RequestAndLoadInterstitialAd();
    c.LoadBannerAd();
    h().Advance(1.0f);
    EXPECT_TRUE(c.IsIntLoaded()) << "back online, the next load fills";
    EXPECT_TRUE(h().log().ContainsPart("Banner view loaded an ad"));
    EXPECT_EQ(h().ErrorCount(), 0);
}

// Offline from elsewhere (`--offline`, ads.json): the toggle shows it without a click.
TEST_F(OfflineSwitchTest, ShowsTheNetworksStateWhateverSetIt) {
    // Bypasses Toggle and changes the runtime directly. One frame is enough for the label to
    // follow, so the switch shows the networks' state and not a memory of its own clicks.
    ads().runtime().SetOffline(true);
    h().Step();
    EXPECT_EQ(label->text, "On");
    ads().runtime().SetOffline(false);
    h().Step();
    EXPECT_EQ(label->text, "Off");
    EXPECT_FALSE(prefs().HasKey(sdk::kOfflinePreferenceKey)) << "only the player's click stores";
}

TEST_F(OfflineSwitchTest, AMissingControlIsOneErrorAndTheSwitchStillWorks) {
    // The missing control affects only the display: two toggles still take the networks offline
    // and back, which is why the runtime ends online. The frames between them give a per-frame
    // report the chance to repeat.
    toggle->button = nullptr;
    h().log().Clear();
    toggle->Toggle();
    h().Step(3);
    toggle->Toggle();
    // Counts by message text, so other log lines do not disturb the result.
    int reported = 0;
    for (const auto& line : h().log().Entries())
        reported += line.text.find("`button` is not set") != std::string::npos;
    EXPECT_EQ(reported, 1) << "said once, not every frame";
    EXPECT_FALSE(ads().runtime().offline());
}

// A new run reads the stored setting when its networks are added; only a stored 1 is offline.
TEST(OfflineSettingTest, TheNextRunStartsAsTheStoreSays) {
    // Uses plain TEST with its own world, because the preference has to be written before the ad
    // services are added.
    struct Case {
        const char* name;
        std::optional<int> stored; // nullopt: no key
        bool damaged = false;      // a string where a number belongs
        bool offline;
    };
    const Case cases[] = {
        {"never set", std::nullopt, false, false},
        {"off", 0, false, false},
        {"on", 1, false, true},
        {"damaged", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterGameTypes();
        // Declared before the harness and therefore destroyed after it, so the folder object
        // outlives the world that was given its path. Both are made anew for each row.
        PrefsFolder folder;
        engine::test::Harness h(engine::test::Harness::Systems::None);
        engine::AddStandardSystems(h.world(), engine::WorldSetup::ForContent(
                                                  GUNSTAND_SOURCE_DIR "/content",
                                                  {GUNSTAND_SOURCE_DIR "/content"}, folder.path));
        // The order matters from here on: the store must exist before a value can be written, and
        // the value must be there before AddTo reads it.
        auto* prefs = h.world().GetSystem<engine::Preferences>();
        ASSERT_NE(prefs, nullptr);
        if (c.stored)
            prefs->SetInt(sdk::kOfflinePreferenceKey, *c.stored);
        if (c.damaged)
            prefs->SetString(sdk::kOfflinePreferenceKey, "yes");
        auto& ads =
            sdk::AdServices::AddTo(h.world(), GUNSTAND_SOURCE_DIR "/content/config/ads.json");
        // The damaged row holds the string "yes" under the number's key; it counts as online and,
        // as the next check shows, logs no error.
        EXPECT_EQ(ads.runtime().offline(), c.offline);
        EXPECT_EQ(h.ErrorCount(), 0);
    }
}

} // namespace
} // namespace game::test
