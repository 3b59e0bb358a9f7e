// The consent module's callbacks from its own thread (also run under ThreadSanitizer, the tsan
// preset): the flow hands each to the main-thread queue, while other threads read the status
// and the answer and ask for the privacy form; worlds torn down with callbacks still due.
#include "tests/game/consent_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace game::test {
namespace {

TEST(ConsentThreadsTest, FlowAndReadersAcrossThreads) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        PrefsFolder prefs;
        sdk::ConsentConfig config = InsideArea();
        config.updateSeconds = 0.02;
        config.loadSeconds = 0.02;
        ConsentRun run(prefs.path, config);
        run.AddFlow();
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        std::vector<std::thread> readers;
        for (int i = 0; i < 3; ++i)
            readers.emplace_back([&] {
                while (!stop.load()) {
                    (void)run.module().Status();
                    (void)run.module().Answer();
                    (void)run.module().CanRequestPersonalisedAds();
                    (void)run.module().IsConsentFormAvailable();
                    reads.fetch_add(1);
                }
            });
        // The flow's callbacks, raised on the module's thread, reach the flow on this one.
        ASSERT_TRUE(run.WaitForForm());
        // A call from another thread: the form it asks for goes up on the main thread.
        std::atomic<int> refusedAsBusy{0};
        std::thread caller([&] {
            run.module().ShowPrivacyOptionsForm([&](sdk::MaybeConsentError e) {
                if (e && e->kind == "FormShown")
                    refusedAsBusy.fetch_add(1);
            });
        });
        caller.join();
        run.h().Step(3);
        EXPECT_EQ(refusedAsBusy.load(), 1) << "one form at a time";
        ASSERT_TRUE(run.h().Click(sdk::ConsentFormView::kConsentButton));
        run.h().Advance(0.2f);
        EXPECT_EQ(run.module().Status(), sdk::ConsentStatus::Obtained);
        // On a loaded machine the readers may not have been scheduled yet: let each one in
        // before stopping them, so the reads really overlap the flow.
        for (int spins = 0; reads.load() < 3 && spins < 5000; ++spins)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.store(true);
        for (auto& t : readers)
            t.join();
        EXPECT_GT(reads.load(), 0);
        EXPECT_EQ(run.h().ErrorCount(), 0);
    }
}

// The world goes while an update is due on the module's thread: nothing runs after it, the
// flow's own update and a direct caller's alike.
TEST(ConsentThreadsTest, TornDownWithCallbacksDue) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto answered = std::make_shared<std::atomic<int>>(0);
        int atTeardown = 0;
        {
            PrefsFolder prefs;
            sdk::ConsentConfig config = InsideArea();
            config.updateSeconds = 0.03;
            ConsentRun run(prefs.path, config);
            run.AddFlow();
            run.module().UpdateConsentInfo(
                {}, [answered](sdk::MaybeConsentError) { answered->fetch_add(1); });
            run.h().Step(round % 7);
            atTeardown = answered->load();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(answered->load(), atTeardown) << "a callback ran after its world went";
        EXPECT_LE(atTeardown, 1);
    }
}

} // namespace
} // namespace game::test
