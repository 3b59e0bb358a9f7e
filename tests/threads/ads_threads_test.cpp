// The primary network's off-thread callbacks: initialisation completes and impressions are
// reported on the worker thread, and the controller's handlers run on the main thread, in the
// next frame. Built and run under ThreadSanitizer by the tsan preset.
#include "engine/core/world.h"
#include "game/ads/admob_controller.h"
#include "game/game_types.h"
#include "sdk/ad_services.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace game::test {
namespace {

class AdsThreadsTest : public ::testing::Test {
protected:
    AdsThreadsTest() {
        game::RegisterGameTypes();
        harness_ = std::make_unique<engine::test::Harness>();
        sdk::AdsConfig config = sdk::AdsConfig::Defaults();
        config.primary.initLatency = 0.05;
        config.primary.bannerLatency = 0.05;
        config.primary.interstitialLatency = 0.05;
        config.primary.adapters = {{"A", true}, {"B", true}};
        ads().Reconfigure(config);
    }
    engine::test::Harness& h() { return *harness_; }
    sdk::AdServices& ads() { return *h().world().GetSystem<sdk::AdServices>(); }

    std::unique_ptr<engine::test::Harness> harness_;
};

TEST_F(AdsThreadsTest, InitialisationCompletesOnTheWorkerAndContinuesOnTheMainThread) {
    std::atomic<bool> offMain{false};
    std::atomic<int> calls{0};
    const std::thread::id main = std::this_thread::get_id();
    ads().primary().Initialize([&](const sdk::InitStatus& status) {
        offMain = std::this_thread::get_id() != main;
        calls += static_cast<int>(status.AdapterMap().size());
    });
    h().Advance(0.2f);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(calls, 2);
}

TEST_F(AdsThreadsTest, AWorkerEventReachesItsHandlerInTheNextFrame) {
    auto& object = h().world().CreateObject("AdmobController");
    AdmobController& c = object.AddComponent<AdmobController>();
    // Step frame by frame until both adapters' continuations ran: the log line comes in the
    // frame after the worker completed.
    int frames = 0;
    while (!h().log().Contains("Adapter: B is initialized.") && frames < 60) {
        h().Step();
        ++frames;
    }
    ASSERT_LT(frames, 60);
    h().Advance(0.3f);
    ASSERT_TRUE(c.IsIntLoaded());
    c.ShowInterstitialAd(2);
    h().Advance(1.0f);
    frames = 0;
    while (!h().log().Contains("Interstitial ad paid 1500 USD.") && frames < 10) {
        h().Step();
        ++frames;
    }
    EXPECT_LE(frames, 2) << "opened in one frame, the paid line in the next";
    EXPECT_TRUE(h().log().Contains("Interstitial ad recorded an impression."));
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(AdsThreadsTest, AWorldTornDownWithWorkPendingEndsCleanly) {
    std::atomic<int> completed{0};
    for (int i = 0; i < 20; ++i) {
        engine::test::Harness local;
        auto& services = *local.world().GetSystem<sdk::AdServices>();
        services.Reconfigure(ads().config());
        services.primary().Initialize([&](const sdk::InitStatus&) { ++completed; });
        // 0.05 s of latency: the early worlds go with the completion still pending.
        local.Step(i % 6);
        EXPECT_EQ(local.ErrorCount(), 0);
    }
    EXPECT_GT(completed, 0);
    EXPECT_LT(completed, 20);
}

} // namespace
} // namespace game::test
