// The pacing over the real stand-in networks: category choices and gun selections share one
// count, and every third event shows an interstitial when a network has one.
#include "tests/game/ads_fixture.h"

#include "game/menus/interstitial_pacing.h"

namespace game::test {
namespace {

using AdsPacingTest = AdsFixture;

TEST_F(AdsPacingTest, EveryThirdEventShowsAnAdWhenOneIsReady) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ads ready" : "no fill anywhere");
        sdk::AdsConfig config = QuickConfig();
        config.primary.fillRate = ready ? 1.0 : 0.0;
        config.secondary.fillRate = ready ? 1.0 : 0.0;
        ads().Reconfigure(config);
        AdmobController::Instance.Reset();
        MakeController(ready ? "Ready" : "Empty");
        h().Advance(1.0f);
        menu->AdsCounter = 1;
        // C: a category choice, G: a gun selection.
        const char events[] = {'C', 'G', 'C', 'C', 'G', 'G', 'C'};
        int shown = 0;
        for (std::size_t i = 0; i < sizeof events; ++i) {
            const int counter = menu->AdsCounter;
            SCOPED_TRACE("event at counter " + std::to_string(counter));
            ShowList();
            if (events[i] == 'C')
                selector->SelectCategory(counter % 6);
            else
                HudPacingStep();
            EXPECT_EQ(menu->AdsCounter, counter + 1);
            h().Advance(1.1f);
            const bool expectAd = ready && counter % 3 == 0;
            EXPECT_EQ(FullScreenUp(), expectAd);
            if (events[i] == 'C' && !expectAd) {
                EXPECT_TRUE(Category(counter % 6)->activeSelf()) << "opened at once";
            }
            if (FullScreenUp()) {
                ++shown;
                ASSERT_TRUE(CloseAd());
                h().Step(2);
                if (events[i] == 'C') {
                    EXPECT_TRUE(Category(counter % 6)->activeSelf()) << "opened on close";
                }
                h().Advance(0.5f); // the next one loads
            }
        }
        EXPECT_EQ(shown, ready ? 2 : 0) << "at counters 3 and 6";
    }
}

} // namespace
} // namespace game::test
