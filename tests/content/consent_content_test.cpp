// The shipped consent flow from the start of a run, with the shipped consent.json (the build's
// test device pretends to be in the area): the form comes up over the splash, the start-up road
// goes on behind it, it keeps the menus from taps until answered or closed, and the settings say
// the answer and offer the form again.
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/state/game_status.h"
#include "sdk/base/ads_config.h"
#include "sdk/consent/consent_module.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

class ConsentContentTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        module =
            &sdk::ConsentModule::AddTo(world(), GUNSTAND_SOURCE_DIR "/content/config/consent.json");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("Splash"));
        h().Step(2);
    }
    bool FormShown() { return world().Find(sdk::ConsentFormView::kOverlayName) != nullptr; }
    bool WaitForForm() {
        for (int i = 0; i < 120 && !FormShown(); ++i)
            h().Step();
        return FormShown();
    }
    bool InMenu() { return world().Find("MainMenuPanel") != nullptr; }
    std::string StatusLine() {
        engine::SceneObject* line = h().Find("BackCanvas/SettingPanel/PrivacyStatus");
        auto* text = line ? line->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(no status line)";
    }

    sdk::ConsentModule* module = nullptr;
};

TEST_F(ConsentContentTest, FormOverTheStartUpRoadUntilAnsweredAndTheSettingsTellTheAnswer) {
    ASSERT_TRUE(WaitForForm());
    EXPECT_NE(world().Find("SplashPanel"), nullptr) << "over the splash";
    ASSERT_TRUE(h().Key("Escape"));
    EXPECT_FALSE(FormShown());
    ASSERT_TRUE(WaitForForm()) << "still required: it comes back";

    // The road goes on behind the form: the menu comes up, but takes no tap yet.
    for (int i = 0; i < 60 * 20 && !InMenu(); ++i)
        h().Step();
    ASSERT_TRUE(InMenu()) << "the start-up road never waits for the answer";
    ASSERT_TRUE(FormShown()) << "the form is kept across the scene change";
    EXPECT_FALSE(h().Play("click WeaponaryButton"));
    EXPECT_TRUE(h().log().ContainsPart("behind the overlay \"ConsentForm\""));
    h().log().Clear();

    ASSERT_TRUE(h().Click(sdk::ConsentFormView::kConsentButton));
    h().Advance(1.0f);
    EXPECT_FALSE(FormShown());
    EXPECT_TRUE(module->CanRequestPersonalisedAds());

    ASSERT_TRUE(h().Click("SettingButton"));
    h().Advance(1.5f);
    ASSERT_EQ(GameStatus::CurrentScreen, "SettingPanel");
    EXPECT_EQ(StatusLine(), "Personalised ads: you consented");

    ASSERT_TRUE(h().Click("PrivacyButton"));
    h().Step(2);
    ASSERT_TRUE(FormShown());
    ASSERT_TRUE(h().Click(sdk::ConsentFormView::kRefuseButton));
    h().Step(2);
    EXPECT_FALSE(FormShown());
    EXPECT_EQ(StatusLine(), "Personalised ads: you did not consent");
    EXPECT_FALSE(module->CanRequestPersonalisedAds());
    h().Advance(1.0f);
    EXPECT_FALSE(FormShown()) << "answered: nobody asks again";
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The consent flow lists the test device the primary network's requests list: two ids that drift
// apart would make the test device take the debug geography in one and not the other.
TEST(ConsentAndAdsConfigTest, BothFilesNameTheSameTestDeviceInEveryBuild) {
    engine::test::Harness h(engine::test::Harness::Systems::None);
    sdk::ConsentConfig consent;
    ASSERT_TRUE(
        sdk::ConsentConfig::Read(GUNSTAND_SOURCE_DIR "/content/config/consent.json", consent));
    EXPECT_EQ(consent.deviceId, consent.testDeviceId)
        << "the shipped build is a test build: its device is the test device";
    for (const char* build : {"", "development", "store"}) {
        SCOPED_TRACE(*build ? build : "the file's own build");
        sdk::AdsConfig ads;
        std::string error;
        ASSERT_TRUE(
            sdk::LoadAdsConfig(GUNSTAND_SOURCE_DIR "/content/config/ads.json", build, ads, error))
            << error;
        EXPECT_EQ(ads.ids.testDeviceId, consent.testDeviceId);
    }
}

} // namespace
} // namespace game::test
