// The stand-in networks on their own: banner sizes, load outcomes, spent and destroyed ads, the
// secondary network's refusals, and the configuration file's checks.
#include "tests/game/ads_fixture.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "sdk/base/ads_config.h"

namespace game::test {
namespace {

using AdsSdkTest = AdsFixture;

TEST_F(AdsSdkTest, AdaptiveBannersSpanTheScreenAndScaleTheirHeight) {
    struct Case {
        int width, height;
        int expectWidth, expectHeight; // points
    };
    const Case cases[] = {
        {1920, 1080, 640, 36}, // landscape phone: a tenth of 360 points
        {1280, 720, 640, 36},
        {720, 1280, 360, 90}, // portrait: 15 % of 640 points is above the largest
        {320, 240, 320, 32},  // a tiny screen: never below the smallest
        {2400, 1080, 800, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world().screen() = {c.width, c.height};
        const sdk::AdSize size =
            ads().primary().AnchoredAdaptiveBannerSize(sdk::AdSize::kFullWidth);
        EXPECT_EQ(size.width, c.expectWidth);
        EXPECT_EQ(size.height, c.expectHeight);
        EXPECT_EQ(ads().primary().AnchoredAdaptiveBannerSize(300).width, 300);
    }
}

TEST_F(AdsSdkTest, ABannerOnScreenInsetsEveryCanvasByItsHeight) {
    world().screen() = {1280, 720};
    AdmobController& c = ReadyController();
    ASSERT_TRUE(c._bannerView && c._bannerView->onScreen());
    const auto* ui = world().GetSystem<engine::UiSystem>();
    EXPECT_EQ(ui->reservedInsets().top, 72.0f) << "36 points at 2 pixels a point";
    c.HideBanner();
    EXPECT_EQ(ui->reservedInsets().top, 0.0f);
    c.ShowAd();
    EXPECT_EQ(ui->reservedInsets().top, 72.0f);
    c.DestroyAd();
    EXPECT_EQ(ui->reservedInsets().top, 0.0f);
    EXPECT_FALSE(c._bannerView);
}

TEST_F(AdsSdkTest, LoadsReportOnALaterFrameWithTheConfiguredOutcome) {
    struct Case {
        double fill;
        bool offline;
        const char* kind; // empty: filled
    };
    const Case cases[] = {{1.0, false, ""}, {0.0, false, "NoFill"}, {1.0, true, "NetworkError"}};
    ads().primary().Initialize([](const sdk::InitStatus&) {});
    h().Advance(0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sdk::AdsConfig config = QuickConfig();
        config.primary.fillRate = c.fill;
        config.offline = c.offline;
        ads().Reconfigure(config);
        bool called = false;
        std::shared_ptr<sdk::Interstitial> ad;
        std::string error;
        ads().primary().LoadInterstitial(
            "unit", sdk::AdRequest{},
            [&](std::shared_ptr<sdk::Interstitial> a, const sdk::AdError* e) {
                called = true;
                ad = std::move(a);
                error = e ? e->kind : "";
            });
        EXPECT_FALSE(called) << "never inside the call";
        h().Advance(0.5f);
        ASSERT_TRUE(called);
        EXPECT_EQ(error, c.kind);
        EXPECT_EQ(ad != nullptr, std::string(c.kind).empty());
    }
}

TEST_F(AdsSdkTest, SpentOrDestroyedInterstitialsCannotShow) {
    AdmobController& c = ReadyController();
    auto ad = c.interstitialAd;
    ASSERT_TRUE(ad && ad->CanShow());
    std::vector<std::string> failures;
    ad->openFailed.Add([&](const sdk::AdError& e) { failures.push_back(e.kind); });
    ad->Show();
    EXPECT_FALSE(ad->CanShow());
    ad->Show();
    h().Step(2);
    ad->Destroy();
    ad->Show();
    h().Step(2);
    EXPECT_EQ(failures, (std::vector<std::string>{"AdReused", "AdDestroyed"}));
    EXPECT_FALSE(c.IsIntLoaded());
}

TEST_F(AdsSdkTest, ADestroyedBannerReportsNothingOfItsLoad) {
    AdmobController& c = ReadyController();
    int loaded = 0;
    auto banner = ads().primary().CreateBanner("unit", {320, 50}, sdk::AdPosition::Top);
    banner->loaded.Add([&] { ++loaded; });
    banner->Load({});
    banner->Destroy();
    h().Advance(0.5f);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(c._bannerView->onScreen()) << "the controller's banner stays";
}

TEST_F(AdsSdkTest, RequestsSayWhetherTheyArePersonalised) {
    EXPECT_FALSE(ads().runtime().Personalised()) << "no consent module: never personalised";
    for (const bool personalised : {false, true}) {
        ads().runtime().SetConsentSource([personalised] { return personalised; });
        h().log().Clear();
        ads().primary().LoadInterstitial("unit", {}, {});
        ads().secondary().Load("Interstitial_Android", nullptr);
        const char* word = personalised ? "(personalised" : "(non-personalised";
        EXPECT_TRUE(h().log().ContainsPart(std::string("interstitial request for unit ") + word));
        EXPECT_TRUE(h().log().ContainsPart(std::string("load of Interstitial_Android ") + word));
    }
}

TEST_F(AdsSdkTest, SecondaryErrorKindsHaveNames) {
    for (const sdk::SecondaryError e :
         {sdk::SecondaryError::Unknown, sdk::SecondaryError::NoFill,
          sdk::SecondaryError::NetworkError, sdk::SecondaryError::NotReady,
          sdk::SecondaryError::Internal})
        EXPECT_EQ(sdk::SecondaryErrorFromName(sdk::SecondaryErrorName(e)), e);
    EXPECT_EQ(sdk::SecondaryErrorFromName("Nonsense"), sdk::SecondaryError::Unknown);
    EXPECT_EQ(sdk::CompletionStateName(sdk::CompletionState::Undetermined), "Undetermined");
}

TEST(AdsConfigTest, BadFilesAreRejectedWithTheirPlace) {
    const std::string builds = R"("builds": {"dev": {"bannerUnitId": "b"}})";
    struct Case {
        std::string text;
        const char* error; // empty: accepted
    };
    const Case cases[] = {
        {"{" + builds + ", \"build\": \"dev\"}", ""},
        {"{" + builds + ", \"build\": \"shop\"}", "no build named \"shop\""},
        {"{\"build\": \"dev\"}", "needs \"builds\""},
        {"{" + builds + ", \"build\": \"dev\", \"primary\": {\"fillRate\": 1.5}}", "ads.json:1:"},
        {"{" + builds + ", \"build\": \"dev\", \"primary\": {\"seed\": -1}}", "seed must be"},
        {"{" + builds + ", \"build\": \"dev\", \"houseAds\": []}", "at least one game"},
        {"{" + builds + ", \"build\": \"dev\", \"offline\": 1}", "true or false"},
        {"[1, 2]", "one object"},
        {"{" + builds + ", \"build\": \"dev\", \"houseAds\": [{\"title\": \"A\", " +
             "\"color\": [0.2, 1.5, 0]}]}",
         "ads.json:1:"},
        {"{" + builds + ", \"build\": \"dev\", \"houseAds\": [{\"title\": \"A\", " +
             "\"color\": [0, 0.5, 1]}]}",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sdk::AdsConfig out = sdk::AdsConfig::Defaults();
        out.build = "untouched";
        std::string error;
        const bool ok = sdk::ParseAdsConfig(c.text, "ads.json", {}, out, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        if (!ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(out.build, "untouched") << "nothing half-read is kept";
        } else {
            EXPECT_EQ(out.ids.bannerUnitId, "b");
        }
    }
}

TEST(AdsConfigTest, TheShippedFileReadsForEveryBuild) {
    for (const char* build : {"development", "store"}) {
        SCOPED_TRACE(build);
        sdk::AdsConfig config;
        std::string error;
        ASSERT_TRUE(sdk::LoadAdsConfig(GUNSTAND_SOURCE_DIR "/content/config/ads.json", build,
                                       config, error))
            << error;
        EXPECT_EQ(config.ids.testBannerUnitId.size(), 38u);
        EXPECT_EQ(config.ids.testInterstitialUnitId.size(), 38u);
        EXPECT_EQ(config.ids.testDeviceId.size(), 32u);
        EXPECT_FALSE(config.ids.androidGameId.empty());
        EXPECT_GE(config.houseAds.size(), 1u);
    }
}

} // namespace
} // namespace game::test
