// The secondary ad manager over the stand-in network: one initialisation per run, the flags,
// the reload after a failed load, the completion states and the time scale.
#include "tests/game/ads_fixture.h"

#include "engine/core/world.h"
#include "engine/platform/headless_platform.h"

namespace game::test {
namespace {

using AdsSecondaryTest = AdsFixture;

// The first manager initialises the network and its completion starts both loads. A second manager
// takes over Instance but finds the network initialised, so it starts nothing.
TEST_F(AdsSecondaryTest, InitialisesOnceAndLoadsBothPlacements) {
    Palo_AdsManager& first = MakeManager();
    EXPECT_EQ(Palo_AdsManager::Instance.get(), &first);
    EXPECT_EQ(first._gameId, "android-game");
    h().Advance(0.5f);
    EXPECT_TRUE(h().log().Contains("Palo Ads initialization complete."));
    EXPECT_TRUE(first.interstitialAdLoaded);
    EXPECT_TRUE(first.RewardedAdLoaded);

    // The counter runs for the whole life of the network, so the value before the second manager
    // is the base to compare with.
    const int loads = ads().secondary().loadsStarted();
    Palo_AdsManager& second = MakeManager("LaterManager");
    EXPECT_EQ(Palo_AdsManager::Instance.get(), &second) << "the newest wins";
    h().Advance(0.5f);
    EXPECT_EQ(ads().secondary().loadsStarted(), loads) << "an initialised network: no loads";
    // The loaded flags belong to each manager. The newest one is Instance yet reports no ad, while
    // the first keeps the flags its own loads set.
    EXPECT_FALSE(second.interstitialAdLoaded);
    EXPECT_TRUE(first.interstitialAdLoaded);
    EXPECT_EQ(h().log().Count("Palo Ads initialization complete."), 1);
}

TEST_F(AdsSecondaryTest, OnIosTheIosGameIdIsUsedWithTheSamePlacements) {
    // The platform is set before the manager is made, since the game id is checked straight after
    // and no frame passes in which it could be chosen again.
    h().platform()->SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    Palo_AdsManager& m = MakeManager();
    EXPECT_EQ(m._gameId, "ios-game");
    EXPECT_EQ(ads().secondary().gameId(), "ios-game");
    EXPECT_EQ(m.interstitial_Android, "Interstitial_Android");
    EXPECT_EQ(m.rewarded_Android, "Rewarded_Android");
}

TEST_F(AdsSecondaryTest, InitialisationFailuresAreLoggedWithTheirKind) {
    struct Case {
        std::string gameId, initError, expected;
    };
    // The first row sets no configured error and still fails, so the empty id is refused on its
    // own account. The second has a usable id and fails only through initError.
    const Case cases[] = {
        {"", "", "Palo Ads Initialization Failed: InvalidArgument - the game id is empty"},
        {"game", "Internal", "Palo Ads Initialization Failed: Internal - the network refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        sdk::AdsConfig config = QuickConfig();
        config.secondary.initError = c.initError;
        config.ids.androidGameId = c.gameId;
        // This has to come before MakeManager, because making the manager is what starts the
        // attempt.
        ads().Reconfigure(config);
        Palo_AdsManager& m = MakeManager(); // initialises: no attempt has succeeded yet
        h().Advance(0.3f);
        EXPECT_TRUE(h().log().ContainsPart(c.expected));
        EXPECT_FALSE(m.interstitialAdLoaded);
    }
}

// The failure of one load starts the next, so with a fill rate of 0 the requests go on for as long
// as time advances, and the first filled load ends the chain.
TEST_F(AdsSecondaryTest, AFailedLoadReloadsAtOnceUntilOneFills) {
    sdk::AdsConfig config = QuickConfig();
    config.secondary.fillRate = 0.0;
    config.secondary.loadError = "NoFill";
    ads().Reconfigure(config);
    Palo_AdsManager& m = MakeManager();
    h().Advance(0.8f);
    EXPECT_FALSE(m.interstitialAdLoaded);
    // The line speaks of showing, but it is written for a failed load: no ad has been shown at
    // this point.
    EXPECT_TRUE(h().log().Contains(
        "Error showing Ad Unit Interstitial_Android: NoFill - no ad to show for this placement"));
    const int loads = ads().secondary().loadsStarted();
    h().Advance(0.5f);
    EXPECT_GT(ads().secondary().loadsStarted(), loads) << "reloaded with no other call";
    // loadError still says "NoFill" here, so it matters only to loads that the fill rate turns
    // down. The chain picks up the new rate with no call on the manager.
    config.secondary.fillRate = 1.0;
    ads().Reconfigure(config);
    h().Advance(0.5f);
    EXPECT_TRUE(m.interstitialAdLoaded);
    EXPECT_TRUE(m.RewardedAdLoaded);
}

// The flags are read with no frame stepped after each show, so they must drop inside the call.
// Otherwise a second request in the same frame would still see an ad as loaded.
TEST_F(AdsSecondaryTest, ShowsClearTheirFlagBeforeReturning) {
    Palo_AdsManager& m = MakeManager();
    h().Advance(0.5f);
    ASSERT_TRUE(m.interstitialAdLoaded && m.RewardedAdLoaded);
    m.ShowInterstitialAd();
    EXPECT_FALSE(m.interstitialAdLoaded);
    // The interstitial has to be closed first, because a show fails while another ad is up.
    ASSERT_TRUE(CloseAd());
    h().Step();
    m.ShowRewardedAd();
    EXPECT_FALSE(m.RewardedAdLoaded);
}

// How each show ends: the completion state, the reward line, what reloads, and the time scale.
TEST_F(AdsSecondaryTest, CompletionStatesDecideTheRewardAndTheReload) {
    struct Case {
        bool rewarded;
        bool waitOut; // true: the countdown runs out; false: the player closes it
        const char* completion;
        bool reward;
    };
    const Case cases[] = {
        {true, true, "OnPaloAdsShowComplete Completed", true},
        {true, false, "OnPaloAdsShowComplete Skipped", false},
        {false, true, "OnPaloAdsShowComplete Completed", false},
        {false, false, "OnPaloAdsShowComplete Skipped", false},
    };
    // One manager serves all the rows, so each row has to leave both ads loaded, or on their way,
    // for the next.
    Palo_AdsManager& m = MakeManager();
    h().Advance(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.completion) + (c.rewarded ? " rewarded" : " interstitial"));
        // Gives the reload started by the row before time to fill.
        h().Advance(0.5f);
        ASSERT_TRUE(c.rewarded ? m.RewardedAdLoaded : m.interstitialAdLoaded);
        h().log().Clear();
        world().time().timeScale = 0.0f; // paused: only the completion restores it
        const int loads = ads().secondary().loadsStarted();
        c.rewarded ? m.ShowRewardedAd() : m.ShowInterstitialAd();
        h().Step(2);
        EXPECT_TRUE(h().log().Contains("OnPaloAdsShowStart"));
        // The countdown runs out although timeScale is 0, so it does not depend on game time. If
        // it did, a paused game could never leave the ad.
        if (c.waitOut)
            h().Advance(3.5f);
        else
            ASSERT_TRUE(CloseAd());
        h().Step();
        EXPECT_TRUE(h().log().Contains(c.completion));
        EXPECT_EQ(h().log().Contains("rewared Player"), c.reward);
        // An interstitial reloads however it ended, a rewarded ad only after it ran to the end. So
        // the second row, a rewarded ad closed early, expects no new load and the other three
        // expect one.
        const bool reloads = !c.rewarded || c.reward;
        EXPECT_EQ(ads().secondary().loadsStarted(), loads + (reloads ? 1 : 0));
        EXPECT_EQ(world().time().timeScale, 1.0f);
        if (c.rewarded && !c.reward)
            m.LoadRewardedAd(); // an outside call brings it back
    }
}

// A refused show must not be treated like a finished one: it starts no load, so the count stays as
// it was after the first show.
TEST_F(AdsSecondaryTest, AFailedShowLogsAndRequestsNothing) {
    Palo_AdsManager& m = MakeManager();
    h().Advance(0.5f);
    m.ShowInterstitialAd();
    const int loads = ads().secondary().loadsStarted();
    m.ShowInterstitialAd(); // the first is up: this one cannot show
    h().Step(2);
    EXPECT_TRUE(h().log().Contains("OnPaloAdsShowFailure"));
    EXPECT_FALSE(m.interstitialAdLoaded);
    EXPECT_EQ(ads().secondary().loadsStarted(), loads);
}

TEST_F(AdsSecondaryTest, EventsForADestroyedManagerAreDropped) {
    Palo_AdsManager& m = MakeManager();
    // The manager goes before a single frame has passed, while its initialisation is still under
    // way, so the reports that follow have nobody to go to.
    world().Destroy(&m.gameObject());
    h().Advance(0.5f); // the completion and the loads find no listener
    // Instance does not keep the manager alive or point at a dead one; it reads as null once the
    // object is destroyed.
    EXPECT_EQ(Palo_AdsManager::Instance.get(), nullptr);
    EXPECT_EQ(h().ErrorCount(), 0);
}

} // namespace
} // namespace game::test
