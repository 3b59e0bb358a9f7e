/*
 * Checks how category choices and gun selections advance one shared counter, and when that counter
 * holds a category back behind an interstitial. Each test starts after the menu parts' first
 * frame, with the counter at 1 and both instances published. Tests that need ads call AddNetworks
 * first; the others run with no ad components. Effects are read back from the panels, the counter,
 * the pending show attempt and the error count.
 */
#include "game/ads/admob_controller.h"
#include "game/ads/palo_ads_manager.h"
#include "game/menus/interstitial_pacing.h"
#include "game/menus/main_menu.h"
#include "game/menus/select_weapon.h"
#include "tests/game/dispatcher_scene.h"
#include "tests/game/menu_parts.h"

#include "sdk/ad_services.h"

#include <vector>

namespace game::test {
namespace {

// The two ad components over networks that never fill on their own: "ready" is the secondary
// manager's flag, and a request is what the primary controller did with it (veil up, index
// kept, show attempt scheduled).
struct StandInNetworks {
    // The pointers are null until AddNetworks fills them, so the methods below may only be called
    // after it.
    AdmobController* controller = nullptr;
    Palo_AdsManager* secondary = nullptr;
    engine::SceneObject* veil = nullptr;

    void SetReady(bool ready) { secondary->interstitialAdLoaded = ready; }
    // Reports the request made since the last call, as an empty list or one callback index. It
    // counts only when the veil is up and showAd is still scheduled.
    std::vector<int> TakeRequests() {
        std::vector<int> out;
        if (veil->activeSelf() && controller->IsInvoking("showAd"))
            out.push_back(controller->IntcallBackIndex);
        // The reset must follow the read; cancelling showAd keeps this request from running or
        // being counted again at the next event.
        veil->SetActive(false);
        controller->CancelInvoke();
        controller->IntcallBackIndex = 0;
        return out;
    }
};

class MenuTest : public DispatcherScene, protected MenuParts {
protected:
    MenuTest() {
        BuildMenu(world());
        h().Step();
    }

    // The cap is off (0/0): these tests pin the pacing rule as it stands without it.
    StandInNetworks& AddNetworks() {
        sdk::AdsConfig config = sdk::AdsConfig::Defaults();
        config.firstInterstitialAfterSeconds = 0.0;
        config.minSecondsBetweenInterstitials = 0.0;
        config.primary.adapters.clear();
        config.secondary.fillRate = 0.0;
        world().GetSystem<sdk::AdServices>()->Reconfigure(config);
        auto& controllerObject = Make("AdmobController");
        networks_.veil = &Make("LoadingPanel", &controllerObject);
        networks_.veil->SetActive(false);
        networks_.controller = &controllerObject.AddComponent<AdmobController>();
        networks_.controller->LoadingPanel = networks_.veil;
        networks_.secondary = &Make("PaloAdsManager").AddComponent<Palo_AdsManager>();
        networks_.SetReady(true);
        return networks_;
    }
    StandInNetworks networks_;
};

TEST_F(MenuTest, FirstFramePublishesBothAndStartsTheCounterAtOne) {
    EXPECT_EQ(MainMenu::Instance.get(), menu);
    EXPECT_EQ(SelectWeapon::Instance.get(), selector);
    EXPECT_EQ(menu->AdsCounter, 1);
    auto& later = Make("LaterMenu").AddComponent<MainMenu>();
    h().Step();
    EXPECT_EQ(MainMenu::Instance.get(), &later) << "the newest menu";
}

// Category choices (C) and gun selections (G) share one count: a request on every third event
// while an interstitial is ready, none while it is not, and the counter moves either way.
TEST_F(MenuTest, CategoryChoicesAndGunSelectionsArePacedTogether) {
    StandInNetworks& networks = AddNetworks();
    struct Event {
        char kind;
        bool ready;
        int expectRequest; // 0: none
        bool opensNow;     // categories only
    };
    // The counter starts at 1, so events 3, 6, 9 and 12 fall on multiples of three. Events 3 and
    // 12 are gun selections (index 2), event 6 is a category that stays shut (index 1), and event
    // 9 finds no ad ready, so its category opens and nothing carries over to event 10.
    const Event events[] = {{'C', true, 0, true},  {'C', true, 0, true},  {'G', true, 2, false},
                            {'G', true, 0, false}, {'C', true, 0, true},  {'C', true, 1, false},
                            {'C', true, 0, true},  {'G', true, 0, false}, {'C', false, 0, true},
                            {'C', true, 0, true},  {'G', true, 0, false}, {'G', true, 2, false}};
    int counter = 1;
    for (const Event& e : events) {
        SCOPED_TRACE("event at counter " + std::to_string(counter));
        networks.SetReady(e.ready);
        ShowList();
        if (e.kind == 'C') {
            selector->SelectCategory(counter % 6);
            EXPECT_EQ(Category(counter % 6)->activeSelf(), e.opensNow);
            EXPECT_EQ(list->activeSelf(), !e.opensNow);
        } else {
            HudPacingStep();
        }
        ++counter;
        EXPECT_EQ(menu->AdsCounter, counter);
        const std::vector<int> requests = networks.TakeRequests();
        if (e.expectRequest == 0)
            EXPECT_TRUE(requests.empty());
        else
            EXPECT_EQ(requests, std::vector<int>{e.expectRequest});
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(MenuTest, WithoutAdNetworksEveryCategoryOpensAtOnce) {
    // Four choices take the counter from 1 to 5, passing 3, where a ready ad would have held the
    // panel back.
    for (int i = 0; i < 4; ++i) {
        ShowList();
        selector->SelectCategory(2);
        EXPECT_TRUE(Category(2)->activeSelf());
    }
    EXPECT_EQ(menu->AdsCounter, 5);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(MenuTest, TheCategoryOpensWhenTheInterstitialCloses) {
    AddNetworks();
    menu->AdsCounter = 3;
    selector->SelectCategory(4);
    EXPECT_EQ(OpenCategories(), 0);
    EXPECT_EQ(selector->indexer(), 4);
    selector->panelAfterAd(); // what the close of a callback-1 interstitial does
    EXPECT_TRUE(Category(4)->activeSelf());
    EXPECT_FALSE(list->activeSelf());
}

TEST_F(MenuTest, OnlyIndexesZeroToFiveOpenAPanel) {
    // Both ends of the range, their outer neighbours and one far value. An index outside still
    // clicks and still moves the counter, but leaves the list showing.
    for (int index : {-1, 0, 5, 6, 100}) {
        SCOPED_TRACE(index);
        ShowList();
        // Silenced on each pass, so the later check hears this choice's click and not the previous
        // one's.
        click->Stop();
        const int before = menu->AdsCounter;
        selector->SelectCategory(index);
        const bool inside = index >= 0 && index < 6;
        EXPECT_EQ(OpenCategories(), inside ? 1 : 0);
        EXPECT_EQ(list->activeSelf(), !inside);
        EXPECT_TRUE(click->isPlaying());
        EXPECT_EQ(menu->AdsCounter, before + 1);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(MenuTest, BackToTheListClosesEveryOpenCategory) {
    list->SetActive(false);
    // A choice opens one panel at most; three at once show that going back hides more than the
    // last choice.
    for (int i : {0, 3, 5})
        Category(i)->SetActive(true);
    click->Stop();
    selector->backtoCategory();
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(list->activeSelf());
    EXPECT_EQ(OpenCategories(), 0);
}

TEST_F(MenuTest, WithoutAMainMenuTheCategoryOpensUnpacedWithOneError) {
    AddNetworks();
    world().Destroy(&menu->gameObject());
    // The step lets the destruction take effect before the selector looks for a menu.
    h().Step();
    selector->SelectCategory(1);
    EXPECT_TRUE(Category(1)->activeSelf());
    EXPECT_EQ(h().ErrorCount(), 1);
    HudPacingStep();
    EXPECT_EQ(h().ErrorCount(), 2);
}

TEST_F(MenuTest, AnUnsetControllerTemplateLogsOneErrorAfterFiveSeconds) {
    const std::size_t objects = world().objectCount();
    h().Advance(4.9f);
    EXPECT_EQ(h().ErrorCount(), 0);
    h().Advance(0.2f);
    EXPECT_EQ(h().ErrorCount(), 1);
    // An unchanged object count shows that nothing was created in place of the unset template.
    EXPECT_EQ(world().objectCount(), objects);
    // Runs on past 11 s, beyond a second five-second span, to show that the report does not
    // repeat.
    h().Advance(6.0f);
    EXPECT_EQ(h().ErrorCount(), 1) << "once";
}

} // namespace
} // namespace game::test
