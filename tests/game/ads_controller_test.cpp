// The primary ad controller over the stand-in network: first-run defaults, the singleton,
// per-adapter initialisation, unit ids, the request with its veil, the close reaction and the
// three ways out from behind the veil.
#include "tests/game/ads_fixture.h"

#include "engine/core/log.h"

#include <optional>

namespace game::test {
namespace {

using AdsControllerTest = AdsFixture;

// Drives the primary controller through the fixture's world: a test sets the network's outcome,
// creates the controller, advances simulated time past the latencies, then requests an
// interstitial directly or by choosing a category. The results are read from the veil, the
// presenter, the open categories and the log. Configuration comes before the controller so that
// its first loads already meet it. Tests that loop over cases also reset the singleton first,
// since a controller that finds another one in place removes itself.
TEST_F(AdsControllerTest, FirstRunDefaultsAreWrittenOnlyWhereMissing) {
    struct Case {
        std::optional<int> flash, vib, shake; // present before, with this value
    };
    // All keys missing, a mix, and all present. In the mix, Flash 0 and Shake 7 must survive while
    // Vib becomes 1, so a stored 0 counts as present.
    for (const Case& c : {Case{}, Case{0, std::nullopt, 7}, Case{5, 0, 2}}) {
        prefs().DeleteAll();
        if (c.flash)
            prefs().SetInt("Flash", *c.flash);
        if (c.vib)
            prefs().SetInt("Vib", *c.vib);
        if (c.shake)
            prefs().SetInt("Shake", *c.shake);
        AdmobController::Instance.Reset();
        MakeController("Controller");
        // No case stores -1, so using it as the fallback makes a key that was never written fail
        // the check.
        EXPECT_EQ(prefs().GetInt("Flash", -1), c.flash.value_or(1));
        EXPECT_EQ(prefs().GetInt("Vib", -1), c.vib.value_or(1));
        EXPECT_EQ(prefs().GetInt("Shake", -1), c.shake.value_or(1));
    }
}

TEST_F(AdsControllerTest, ASecondControllerWritesTheDefaultsAndRemovesItself) {
    AdmobController& first = ReadyController();
    ASSERT_TRUE(first.IsIntLoaded());
    ASSERT_TRUE(first._bannerView);
    const auto banner = first._bannerView;
    const auto interstitial = first.interstitialAd;
    // Wiped after the first controller wrote its defaults, so the 1 read back below can only come
    // from the second. That check runs before the next frame, which shows the defaults are written
    // while the component is being added.
    prefs().DeleteAll();
    AdmobController& second = MakeController("LaterController");
    // Taken while the object still exists: the plain reference must not be used after the removal,
    // but this one can be tested and turns false.
    engine::ObjectRef secondObject(&second.gameObject());
    EXPECT_EQ(prefs().GetInt("Vib", -1), 1) << "defaults still written by the copy";
    h().Advance(1.0f);
    EXPECT_FALSE(secondObject) << "the copy removed its own object";
    EXPECT_EQ(AdmobController::Instance.get(), &first);
    EXPECT_EQ(first._bannerView, banner);
    EXPECT_EQ(first.interstitialAd, interstitial);
    EXPECT_TRUE(first.LoadingPanel);
    EXPECT_EQ(ads().primary().bannersCreated(), 1) << "the copy never initialised";
}

TEST_F(AdsControllerTest, TestModeUsesTheTestUnitIdsForBothAds) {
    for (const bool testMode : {false, true}) {
        SCOPED_TRACE(testMode);
        sdk::AdsConfig config = QuickConfig();
        // Only this flag differs between the rounds. QuickConfig fills in both pairs of ids, so
        // the ids found on the ads show which pair the controller picked.
        config.ids.primaryTestMode = testMode;
        ads().Reconfigure(config);
        AdmobController::Instance.Reset();
        AdmobController& c = MakeController("Controller" + std::to_string(testMode));
        h().Advance(1.0f);
        ASSERT_TRUE(c._bannerView && c.interstitialAd);
        EXPECT_EQ(c._bannerView->unitId(), testMode ? "test-banner" : "unit-banner");
        EXPECT_EQ(c.interstitialAd->unitId(), testMode ? "test-interstitial" : "unit-interstitial");
    }
}

TEST_F(AdsControllerTest, EachReadyAdapterLoadsABannerAndAnInterstitial) {
    struct Case {
        std::vector<sdk::AdapterConfig> adapters;
        int banners, initialised, notReady;
    };
    const Case cases[] = {
        {{{"A", true}, {"B", true}, {"C", true}}, 3, 3, 0},
        {{{"Slow", false}}, 0, 0, 1},
        {{{"A", true}, {"Slow", false}}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapters.size());
        sdk::AdsConfig config = QuickConfig();
        config.primary.adapters = c.adapters;
        ads().Reconfigure(config);
        AdmobController::Instance.Reset();
        // The network and its counters outlive a case, so the checks compare differences. The log
        // is cleared for the same reason, or the lines of earlier adapters would be counted again.
        const int bannersBefore = ads().primary().bannersCreated();
        const int loadsBefore = ads().primary().loadsStarted();
        h().log().Clear();
        MakeController("Controller" + std::to_string(c.adapters.size()));
        h().Advance(1.0f);
        EXPECT_EQ(ads().primary().bannersCreated() - bannersBefore, c.banners);
        EXPECT_EQ(ads().primary().loadsStarted() - loadsBefore, 2 * c.banners)
            << "a banner load and an interstitial load per ready adapter";
        // A new banner replaces the one before it, so three ready adapters give two of these lines
        // and a single one gives none. The max covers the case with no ready adapter, where 0 - 1
        // would expect -1 lines.
        EXPECT_EQ(h().log().Count("Destroying banner view."), std::max(0, c.banners - 1));
        int initialised = 0, notReady = 0;
        for (const auto& line : h().log().Entries()) {
            if (line.text.starts_with("Adapter: ") && line.text.ends_with(" is initialized."))
                ++initialised;
            if (line.text.starts_with("Adapter: ") && line.text.ends_with(" not ready."))
                ++notReady;
        }
        EXPECT_EQ(initialised, c.initialised);
        EXPECT_EQ(notReady, c.notReady);
    }
    // The log was last cleared at the start of the final case, so this line comes from the one
    // with a ready and a slow adapter together.
    EXPECT_TRUE(h().log().Contains("Adapter: Slow not ready."));
}

TEST_F(AdsControllerTest, AnIndexTwoRequestShowsAfterASecondAndOnlyReloadsOnClose) {
    AdmobController& c = ReadyController();
    ASSERT_TRUE(c.IsIntLoaded());
    const int loads = ads().primary().loadsStarted();
    c.ShowInterstitialAd(2);
    EXPECT_EQ(c.IntcallBackIndex, 2);
    EXPECT_TRUE(VeilUp(c));
    h().Advance(0.9f);
    EXPECT_FALSE(FullScreenUp()) << "not before the second";
    EXPECT_TRUE(VeilUp(c));
    // 0.9 and 0.2 seconds add up to 1.1, just past the one-second wait, so the two checks enclose
    // the moment of the show.
    h().Advance(0.2f);
    EXPECT_TRUE(FullScreenUp());
    h().Step(2);
    EXPECT_FALSE(VeilUp(c)) << "the opened event lowers the veil";
    EXPECT_TRUE(h().log().Contains("Interstitial ad full screen content opened."));
    ASSERT_TRUE(CloseAd());
    // Two frames deliver the close event but are far shorter than the 0.2 second interstitial
    // latency. The new load has therefore been started and counted, yet nothing is showable until
    // the half second below has passed.
    h().Step(2);
    EXPECT_FALSE(FullScreenUp());
    EXPECT_TRUE(h().log().Contains("HandleInterstitialClosed event received"));
    EXPECT_EQ(ads().primary().loadsStarted(), loads + 1);
    EXPECT_EQ(OpenCategories(), 0) << "index 2 resumes nothing";
    EXPECT_FALSE(c.IsIntLoaded()) << "the spent ad";
    h().Advance(0.5f);
    EXPECT_TRUE(c.IsIntLoaded()) << "the next one";
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(AdsControllerTest, ClosingAnIndexOneInterstitialOpensThePendingCategory) {
    AdmobController& c = ReadyController();
    // A counter divisible by 3 makes the next choice an ad event: at 3 the category is held back
    // behind the interstitial and the counter moves on to 4.
    menu->AdsCounter = 3;
    selector->SelectCategory(4);
    EXPECT_EQ(OpenCategories(), 0);
    EXPECT_EQ(menu->AdsCounter, 4);
    // Long enough for the one-second wait behind the veil to end and the ad to open.
    h().Advance(1.2f);
    ASSERT_TRUE(FullScreenUp());
    EXPECT_EQ(OpenCategories(), 0) << "not while the ad is up";
    ASSERT_TRUE(h().Key("Escape")) << "the back key closes the ad";
    h().Step(2);
    EXPECT_FALSE(FullScreenUp());
    EXPECT_TRUE(Category(4)->activeSelf());
    EXPECT_FALSE(list->activeSelf());
    EXPECT_EQ(c.IntcallBackIndex, 1);
}

TEST_F(AdsControllerTest, WithOnlyASecondaryAdTheFallbackShowsItAndResumesNothing) {
    sdk::AdsConfig config = QuickConfig();
    // Primary loads now fail without exception while the secondary keeps its fill rate of 1, which
    // leaves the fallback as the only ad to show.
    config.primary.fillRate = 0.0;
    ads().Reconfigure(config);
    // Made before the controller so that the one second ReadyController waits also covers the
    // secondary's start and load, 0.1 and 0.2 seconds.
    Palo_AdsManager& secondary = MakeManager();
    AdmobController& c = ReadyController();
    ASSERT_FALSE(c.IsIntLoaded());
    ASSERT_TRUE(secondary.interstitialAdLoaded);
    const int primaryLoads = ads().primary().loadsStarted();
    menu->AdsCounter = 3;
    selector->SelectCategory(2);
    h().Advance(1.1f);
    EXPECT_FALSE(secondary.interstitialAdLoaded) << "cleared by the show";
    EXPECT_EQ(ads().primary().loadsStarted(), primaryLoads + 1) << "a fresh primary load";
    h().Step(2);
    ASSERT_TRUE(FullScreenUp());
    EXPECT_FALSE(VeilUp(c)) << "lowered by the show start";
    EXPECT_TRUE(h().log().Contains("OnPaloAdsShowStart"));
    ASSERT_TRUE(CloseAd());
    h().Step(3);
    // Closing through the close control ends the show as Skipped.
    EXPECT_TRUE(h().log().Contains("OnPaloAdsShowComplete Skipped"));
    EXPECT_EQ(OpenCategories(), 0) << "a secondary ad resumes nothing";
    EXPECT_TRUE(list->activeSelf());
}

// The three cases in which nothing else would lower the veil: it comes down at once and a
// pending category opens, so the player is never left behind it.
TEST_F(AdsControllerTest, TheVeilNeverStaysUp) {
    enum class Way { NothingReady, PrimaryFailsToOpen, SecondaryFailsToShow };
    for (const Way way : {Way::NothingReady, Way::PrimaryFailsToOpen, Way::SecondaryFailsToShow}) {
        SCOPED_TRACE(static_cast<int>(way));
        sdk::AdsConfig config = QuickConfig();
        // A primary that fills but fails each show reaches the failure on opening. In the other
        // two ways it never fills, so the attempt goes on to the secondary.
        config.primary.fillRate = way == Way::PrimaryFailsToOpen ? 1.0 : 0.0;
        config.primary.showFailRate = way == Way::PrimaryFailsToOpen ? 1.0 : 0.0;
        config.secondary.showFailRate = way == Way::SecondaryFailsToShow ? 1.0 : 0.0;
        ads().Reconfigure(config);
        AdmobController::Instance.Reset();
        // Both singletons are cleared, because the objects of the previous way are still in the
        // same world.
        Palo_AdsManager::Instance.Reset();
        const std::string n = std::to_string(static_cast<int>(way));
        Palo_AdsManager* secondary = nullptr;
        if (way != Way::PrimaryFailsToOpen) {
            secondary = &MakeManager("Manager" + n);
            secondary->LoadInerstitialAd(); // the network may have started in an earlier case
        }
        AdmobController& c = MakeController("Controller" + n);
        h().Advance(1.0f);
        // An ad must be ready at the moment of the choice. With none, the category would open at
        // once, no veil would go up and the case would test nothing.
        ASSERT_TRUE(c.IsIntLoaded() || (secondary && secondary->interstitialAdLoaded));
        // The previous way ended with category 1 open, and the check before the attempt needs it
        // closed again.
        ShowList();
        menu->AdsCounter = 3;
        selector->SelectCategory(1);
        ASSERT_TRUE(VeilUp(c)) << "requested";
        ASSERT_FALSE(Category(1)->activeSelf());
        // The flag is dropped inside the one-second wait: the request was accepted with an ad in
        // hand, and the attempt then finds none.
        if (way == Way::NothingReady)
            secondary->interstitialAdLoaded = false; // gone before the attempt
        h().Advance(1.2f);
        EXPECT_FALSE(VeilUp(c));
        EXPECT_FALSE(FullScreenUp());
        EXPECT_TRUE(Category(1)->activeSelf()) << "the pending category opened";
    }
}

TEST_F(AdsControllerTest, AFailedLoadLeavesNothingShowableUntilALaterLoadSucceeds) {
    sdk::AdsConfig config = QuickConfig();
    config.primary.fillRate = 0.0;
    ads().Reconfigure(config);
    AdmobController& c = ReadyController();
    EXPECT_FALSE(c.IsIntLoaded());
    EXPECT_TRUE(
        h().log().ContainsPart("interstitial ad failed to load an ad with error : NoFill (3)"));
    // Three seconds is many times the 0.2 second load latency, so a retry would have had time to
    // finish.
    h().Advance(3.0f);
    EXPECT_FALSE(c.IsIntLoaded()) << "no retry of its own";
    config.primary.fillRate = 1.0;
    ads().Reconfigure(config);
    // The load has to be asked for explicitly; it meets the new fill rate and is done within the
    // half second.
    c.RequestAndLoadInterstitialAd();
    h().Advance(0.5f);
    EXPECT_TRUE(c.IsIntLoaded());
}

TEST_F(AdsControllerTest, TheAdsEventsAreLoggedWithTheirTexts) {
    sdk::AdsConfig config = QuickConfig();
    // The amount is logged in micros as it stands, so the line below says 1500 and not 0.0015.
    config.primary.paidMicros = 1500;
    config.primary.currency = "USD";
    // With one house ad in the list, the ad on screen must be this one, and the link opened by a
    // tap is known in advance.
    config.houseAds = {{"Other Game", "Tag", "market://details?id=other", "", {0.5f, 0.5f, 0.5f}}};
    ads().Reconfigure(config);
    AdmobController& c = ReadyController();
    EXPECT_TRUE(h().log().ContainsPart("Banner view loaded an ad with response : response "));
    c.ShowInterstitialAd(2);
    h().Advance(1.2f);
    EXPECT_TRUE(h().log().Contains("Interstitial ad paid 1500 USD."));
    EXPECT_TRUE(h().log().Contains("Interstitial ad recorded an impression."));
    ASSERT_TRUE(h().Click(sdk::AdPresenter::kTapName));
    h().Step();
    EXPECT_TRUE(h().log().Contains("Interstitial ad was clicked."));
    EXPECT_EQ(h().platform()->LastArgument("OpenURL"), "market://details?id=other");
    ASSERT_TRUE(CloseAd());
    h().Step();
    ASSERT_TRUE(h().Click(sdk::AdPresenter::kBannerName));
    h().Step();
    EXPECT_TRUE(h().log().Contains("Banner view was clicked."));
    // One opening from the tap on the interstitial and one from the banner.
    EXPECT_EQ(h().platform()->CountOf("OpenURL"), 2);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(AdsControllerTest, OfflineTheGameGoesOnWithoutAds) {
    // Set before the controller exists, so its initialisation and first loads already run offline.
    ads().runtime().SetOffline(true);
    AdmobController& c = ReadyController();
    h().Advance(2.0f);
    EXPECT_FALSE(c.IsIntLoaded());
    EXPECT_FALSE(ads().runtime().presenter().BannerShown());
    EXPECT_TRUE(h().log().ContainsPart("NetworkError"));
    // At 3 an ad would be due, so the category opens because nothing is ready and not because the
    // pacing skipped this choice. It is checked without a frame in between.
    menu->AdsCounter = 3;
    selector->SelectCategory(0);
    EXPECT_TRUE(Category(0)->activeSelf()) << "nothing ready: the category opens at once";
}

} // namespace
} // namespace game::test
