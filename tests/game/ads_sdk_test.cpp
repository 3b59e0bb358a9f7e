// The stand-in networks on their own: banner sizes, load outcomes, spent and destroyed ads, the
// secondary network's refusals, and the configuration file's checks (the cap keys' among them).
#include "tests/game/ads_fixture.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "sdk/base/ads_config.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace game::test {
namespace {

using AdsSdkTest = AdsFixture;

TEST_F(AdsSdkTest, AdaptiveBannersSpanTheScreenAndScaleTheirHeight) {
    struct Case {
        int width, height;
        int expectWidth, expectHeight; // points
    };
    // The expected widths correspond to 3, 2, 2, 1 and 3 pixels a point. In portrait, 15 % of 640
    // is 96, cut to 90; on the tiny screen a tenth of 240 is 24, raised to 32. The last screen is
    // wider but again 360 points high, so its height stays 36.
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
        // A width given by the caller is kept as it is; 300 fits even the narrowest screen here,
        // which is 320 points wide.
        EXPECT_EQ(ads().primary().AnchoredAdaptiveBannerSize(300).width, 300);
    }
}

TEST_F(AdsSdkTest, ABannerOnScreenInsetsEveryCanvasByItsHeight) {
    // Set before the controller is made, so that its banner is created for this screen.
    world().screen() = {1280, 720};
    AdmobController& c = ReadyController();
    ASSERT_TRUE(c._bannerView && c._bannerView->onScreen());
    const auto* ui = world().GetSystem<engine::UiSystem>();
    EXPECT_EQ(ui->reservedInsets().top, 72.0f) << "36 points at 2 pixels a point";
    // Hiding keeps the view, which is why ShowAd can bring the inset back. Destroying gives up
    // both the inset and the view.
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
    // The last case has a full fill rate and is offline, which shows that being offline decides
    // the outcome before the fill rate does.
    const Case cases[] = {{1.0, false, ""}, {0.0, false, "NoFill"}, {1.0, true, "NetworkError"}};
    ads().primary().Initialize([](const sdk::InitStatus&) {});
    h().Advance(0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sdk::AdsConfig config = QuickConfig();
        config.primary.fillRate = c.fill;
        config.offline = c.offline;
        // The network is already initialised and stays so; the new values decide the next load.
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
        // Covers the longer of the two latencies, 0.3 seconds offline against 0.2 for an ordinary
        // interstitial load.
        h().Advance(0.5f);
        ASSERT_TRUE(called);
        EXPECT_EQ(error, c.kind);
        EXPECT_EQ(ad != nullptr, std::string(c.kind).empty());
    }
}

TEST_F(AdsSdkTest, SpentOrDestroyedInterstitialsCannotShow) {
    AdmobController& c = ReadyController();
    // The test holds its own handle, so it can go on calling the ad after it has been spent and
    // destroyed.
    auto ad = c.interstitialAd;
    ASSERT_TRUE(ad && ad->CanShow());
    std::vector<std::string> failures;
    ad->openFailed.Add([&](const sdk::AdError& e) { failures.push_back(e.kind); });
    // The first of three shows succeeds and adds no failure. The second finds the ad spent and
    // reports AdReused. By the third it is both spent and destroyed, and AdDestroyed is the kind
    // reported.
    ad->Show();
    EXPECT_FALSE(ad->CanShow());
    ad->Show();
    // Failures are collected through an event, so frames are stepped before the ad changes state
    // again and before the list is compared.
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
    // Destroyed while its load is still under way. The half second that follows is well past the
    // 0.1 second banner latency, so a late report would have been counted.
    banner->Destroy();
    h().Advance(0.5f);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(c._bannerView->onScreen()) << "the controller's banner stays";
}

TEST_F(AdsSdkTest, RequestsSayWhetherTheyArePersonalised) {
    EXPECT_FALSE(ads().runtime().Personalised()) << "no consent module: never personalised";
    for (const bool personalised : {false, true}) {
        ads().runtime().SetConsentSource([personalised] { return personalised; });
        // Without this, the second round could find lines written by the first.
        h().log().Clear();
        ads().primary().LoadInterstitial("unit", {}, {});
        ads().secondary().Load("Interstitial_Android", nullptr);
        // The opening parenthesis is part of the search: the bare word "personalised" also occurs
        // inside "non-personalised" and would match either answer.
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
    // A name that is not known maps to Unknown instead of failing.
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
        // A marker that no case contains, so a refused file that had already written its build
        // name into the result would be noticed.
        out.build = "untouched";
        std::string error;
        // No list for key errors is passed, so one bad value refuses the whole file. The same
        // fillRate of 1.5 is accepted in the next test, where a list is there to take the error.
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

// Collected key by key, as consent.json is: an unknown key or a value out of its domain is one
// line with its place, that key keeps its built-in default, and the rest of the file stands.
TEST(AdsConfigTest, ABadKeyIsOneLineAndKeepsOnlyItsOwnDefault) {
    // A valid part shared by most cases, so that the single fault in the case is the only thing to
    // report. The device id mixes upper and lower case, and both count as hexadecimal digits.
    const std::string ok =
        R"("bannerUnitId": "b", "testDeviceId": "0123456789abcdef0123456789ABCDEF")";
    struct Case {
        std::string text;
        const char* error;
    };
    // Columns count from 1 and point at the start of the offending item: in the first case the
    // opening quote of "bilds" is the 18th character. In the last case the game with the
    // 200-character title is dropped and B remains, so the list of house ads does not end up
    // empty.
    const Case cases[] = {
        {"{\"build\": \"dev\", \"bilds\": 1, \"builds\": {\"dev\": {" + ok + "}}}",
         "ads.json:1:18: unknown key \"bilds\""},
        {"{\"build\": \"dev\", \"primary\": {\"filRate\": 1}, \"builds\": {\"dev\": {" + ok + "}}}",
         "unknown key \"filRate\""},
        {"{\"build\": \"dev\", \"builds\": {\"dev\": {" + ok + ", \"bannerUnitID\": \"x\"}}}",
         "unknown key \"bannerUnitID\""},
        {"{\"build\": \"dev\", \"builds\": {\"dev\": {\"bannerUnitId\": \"b\", "
         "\"testDeviceId\": \"ZZZ\"}}}",
         "testDeviceId must be 32 hexadecimal digits"},
        {"{\"build\": \"dev\", \"builds\": {\"dev\": {" + ok + ", \"interstitialUnitId\": \"\"}}}",
         "interstitialUnitId must not be empty"},
        {"{\"build\": \"dev\", \"primary\": {\"paidMicros\": -1}, \"builds\": {\"dev\": {" + ok +
             "}}}",
         "paidMicros must be from 0 to"},
        {"{\"build\": \"dev\", \"primary\": {\"fillRate\": 1.5}, \"builds\": {\"dev\": {" + ok +
             "}}}",
         "fillRate must be from 0 to 1"},
        {"{\"build\": \"dev\", \"offlineLatency\": 0, \"builds\": {\"dev\": {" + ok + "}}}",
         "offlineLatency must be from 0.5 to 600"},
        {"{\"build\": \"dev\", \"houseAds\": [{\"title\": \"A\", \"tagline\": \"" +
             std::string(200, 'x') + "\"}], \"builds\": {\"dev\": {" + ok + "}}}",
         "tagline must be at most 120 characters"},
        {"{\"build\": \"dev\", \"houseAds\": [{\"title\": \"" + std::string(200, 'x') +
             "\"}, {\"title\": \"B\"}], \"builds\": {\"dev\": {" + ok + "}}}",
         "a house ad needs a title of 1 to 120 characters; it is left out"},
    };
    const sdk::AdsConfig defaults = sdk::AdsConfig::Defaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sdk::AdsConfig out;
        std::string error;
        std::vector<std::string> keyErrors;
        // The parse succeeds in spite of the bad key, because the error goes into the list and not
        // into the refusal text.
        ASSERT_TRUE(sdk::ParseAdsConfig(c.text, "ads.json", {}, out, error, &keyErrors)) << error;
        ASSERT_EQ(keyErrors.size(), 1u);
        EXPECT_NE(keyErrors[0].find(c.error), std::string::npos) << keyErrors[0];
        EXPECT_EQ(keyErrors[0].rfind("ads.json:1:", 0), 0u) << keyErrors[0];
        EXPECT_EQ(out.ids.bannerUnitId, "b") << "the rest stands";
        // These comparisons hold in every case: the key is either absent from the file or has a
        // bad value, and both leave the default. The device id is valid in the other cases, so it
        // is only checked for not having taken the bad value.
        EXPECT_EQ(out.primary.paidMicros, defaults.primary.paidMicros);
        EXPECT_DOUBLE_EQ(out.primary.fillRate, defaults.primary.fillRate);
        EXPECT_EQ(out.ids.interstitialUnitId, defaults.ids.interstitialUnitId);
        EXPECT_NE(out.ids.testDeviceId, "ZZZ");
    }
}

// The cap keys are read on their own: a bad one is one line with its place and keeps that key's
// default, while the other key and the rest of the file are still used.
TEST(AdsConfigTest, ABadCapValueIsOneLineAndKeepsThatKeysDefault) {
    struct Case {
        const char* first;
        const char* between;
        double expectFirst, expectBetween;
        const char* error; // empty: none
    };
    // 0 and 3600 are accepted, so both ends belong to the range, while 3600.5 and -0.01 fall just
    // outside it. Strings, booleans, null and arrays are refused as well, even when they contain a
    // usable number.
    const Case cases[] = {
        {"30", "45", 30, 45, ""},
        {"0", "3600", 0, 3600, ""},
        {"-1", "45", 60, 45, "ads.json:3:36: firstInterstitialAfterSeconds must be a number"},
        {"\"30\"", "45", 60, 45, "ads.json:3:36: firstInterstitialAfterSeconds must be"},
        {"true", "45", 60, 45, "ads.json:3:36: firstInterstitialAfterSeconds must be"},
        {"null", "45", 60, 45, "ads.json:3:36: firstInterstitialAfterSeconds must be"},
        {"1e9", "45", 60, 45, "ads.json:3:36: firstInterstitialAfterSeconds must be"},
        {"30", "3600.5", 30, 60, "ads.json:4:37: minSecondsBetweenInterstitials must be"},
        {"30", "[60]", 30, 60, "ads.json:4:37: minSecondsBetweenInterstitials must be"},
        {"30", "-0.01", 30, 60, "of seconds from 0 to 3600; it keeps its default 60"},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("{\n  \"build\": \"dev\", \"builds\": {\"dev\": {\"bannerUnitId\": "
                        "\"b\"}},\n  \"firstInterstitialAfterSeconds\": ") +
            c.first + ",\n  \"minSecondsBetweenInterstitials\": " + c.between + "\n}\n";
        SCOPED_TRACE(text);
        sdk::AdsConfig out;
        std::string error;
        std::vector<std::string> keyErrors;
        ASSERT_TRUE(sdk::ParseAdsConfig(text, "ads.json", {}, out, error, &keyErrors)) << error;
        EXPECT_EQ(out.firstInterstitialAfterSeconds, c.expectFirst);
        EXPECT_EQ(out.minSecondsBetweenInterstitials, c.expectBetween);
        EXPECT_EQ(out.ids.bannerUnitId, "b") << "the rest of the file is read";
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(keyErrors.empty());
        } else {
            ASSERT_EQ(keyErrors.size(), 1u);
            EXPECT_NE(keyErrors[0].find(c.error), std::string::npos) << keyErrors[0];
        }
    }
}

// The app's road: the networks are added with the file's other values and one error line.
TEST_F(AdsSdkTest, TheNetworksLogABadCapValueOnceAndRunWithTheRest) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("gunstand-ads-cap-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "ads.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(file)
        << "{\"build\": \"dev\", \"builds\": {\"dev\": {}}, \"interstitialSeconds\": 7,\n"
           " \"minSecondsBetweenInterstitials\": \"soon\"}\n";
    // A second world is used because the fixture's own already has its ad services.
    engine::World other;
    const sdk::AdServices& added = sdk::AdServices::AddTo(other, file.string());
    // The values have been read into the services by now, so the checks below do not need the
    // file.
    fs::remove_all(dir);
    EXPECT_EQ(added.config().interstitialSeconds, 7.0);
    EXPECT_EQ(added.config().minSecondsBetweenInterstitials, 60.0);
    // The log is not tied to one world, so the error raised while setting up the other world is
    // counted here.
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("ads.json:2:36: minSecondsBetweenInterstitials must be"));
}

TEST(AdsConfigTest, TheShippedFileReadsForEveryBuild) {
    for (const char* build : {"development", "store"}) {
        SCOPED_TRACE(build);
        sdk::AdsConfig config;
        std::string error;
        std::vector<std::string> keyErrors;
        // The path is joined from string literals and starts at the source directory, so the test
        // does not depend on where it is run from.
        ASSERT_TRUE(sdk::LoadAdsConfig(GUNSTAND_SOURCE_DIR "/content/config/ads.json", build,
                                       config, error, &keyErrors))
            << error;
        // A bad key does not make the load fail, so the list has to be checked separately. It
        // matters for the two caps below: 60 is also their built-in default, and a rejected value
        // would look the same.
        EXPECT_TRUE(keyErrors.empty());
        EXPECT_EQ(config.firstInterstitialAfterSeconds, 60.0);
        EXPECT_EQ(config.minSecondsBetweenInterstitials, 60.0);
        EXPECT_EQ(config.ids.testBannerUnitId.size(), 38u);
        EXPECT_EQ(config.ids.testInterstitialUnitId.size(), 38u);
        EXPECT_EQ(config.ids.testDeviceId.size(), 32u);
        EXPECT_FALSE(config.ids.androidGameId.empty());
        EXPECT_GE(config.houseAds.size(), 1u);
    }
}

} // namespace
} // namespace game::test
