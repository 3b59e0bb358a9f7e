// The interstitials' frequency cap in the shipped "GamePlay" scene with the shipped ad networks,
// played through the script player: none in the menu's first minute, none within a minute of
// the last one closing, a capped category choice opens at once, and only a shown and closed
// interstitial starts the wait.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/ads/admob_controller.h"
#include "game/ads/palo_ads_manager.h"
#include "game/menus/select_weapon.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

// When each full-screen ad came up and went, in unscaled seconds, as the player saw it.
class AdTally : public engine::Behaviour {
public:
    std::vector<double> opened, closed;

    void LateUpdate() override {
        const bool up =
            world().GetSystem<sdk::AdServices>()->runtime().presenter().FullScreenBusy();
        if (up != up_)
            (up ? opened : closed).push_back(world().time().unscaledTime);
        up_ = up;
    }
    static AdTally& AddTo(engine::World& world) {
        engine::SceneObject& object = world.CreateObject("AdTally");
        world.DontDestroyOnLoad(&object);
        return object.AddComponent<AdTally>();
    }

private:
    bool up_ = false;
};

class GamePlayAdCapTest : public GameFixture {
protected:
    // Loads the scene with the shipped networks, `change` applied to their configuration
    // first; `menuOpened` is the unscaled time of the menu's first frame.
    void Load(const std::function<void(sdk::AdsConfig&)>& change = {}) {
        world().screen() = {1280, 720};
        ASSERT_EQ(MissingGameplayContent(world()), "");
        if (change) {
            sdk::AdsConfig config = ads().config();
            change(config);
            ads().Reconfigure(std::move(config));
        }
        tally = &AdTally::AddTo(world());
        double ms = 0.0;
        ASSERT_TRUE(LoadGamePlayTimed(world(), ms));
        menuOpened = world().time().unscaledTime;
        h().Step(2);
    }
    sdk::AdServices& ads() { return *world().GetSystem<sdk::AdServices>(); }
    bool VeilUp() {
        const AdmobController* c = AdmobController::Instance.get();
        return c && c->LoadingPanel && c->LoadingPanel->activeSelf();
    }
    bool AdUp() { return ads().runtime().presenter().FullScreenBusy(); }
    // Plays `script` line by line as a player would: an interstitial in the way is waited for,
    // looked at for 2 s and closed with its close control before the next line.
    void PlayAround(const std::string& script) {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            while (VeilUp() || AdUp()) {
                ASSERT_TRUE(h().Play(AdUp() ? "wait 2\nclick AdClose\nwait 0.5\n" : "wait 0.1\n"));
            }
            ASSERT_TRUE(h().Play(line + "\n")) << line;
        }
    }
    engine::SceneObject* CategoryPanel(int index) {
        return SelectWeapon::Instance->categoryPanels[static_cast<std::size_t>(index)].get();
    }

    AdTally* tally = nullptr;
    double menuOpened = 0.0;
};

constexpr int kRiflePanel = 3; // "RifleCategoryButton" opens the fourth panel

// Typical play for three minutes: a category, a gun, a shot, back to the categories, about
// 21 s a round (the rate at which six interstitials came without the cap).
TEST_F(GamePlayAdCapTest, ThreeMinutesOfPlayMeetAtMostThreeInterstitialsNoneInTheFirstMinute) {
    Load();
    const char* rounds[][2] = {{"Rifle", "Weapon3"},  {"Pistol", "Weapon8"},
                               {"Heavy", "Weapon11"}, {"Shotgun", "Weapon5"},
                               {"Sniper", "Weapon2"}, {"SubMachine", "Weapon4"},
                               {"Rifle", "Weapon12"}, {"Heavy", "Weapon1"}};
    std::string script = "wait 3\nclick WeaponaryButton\nwait 1.2\n";
    for (const auto& [category, gun] : rounds)
        script += std::string("click ") + category + "CategoryButton\nwait 1.5\nclick " + gun +
                  "\nwait 2\nclick FireButton\nwait 7\n"
                  "click BackButton\nwait 1\nclick CategoryBackButton\nwait 8\n";
    PlayAround(script);
    if (const double played = world().time().unscaledTime - menuOpened; played < 180.0)
        PlayAround("wait " + std::to_string(180.0 - played));
    h().Advance(6.0f); // the countdown of an interstitial requested at the very end

    ASSERT_GE(tally->opened.size(), 1u) << "the cap is no ban: one comes after the first minute";
    EXPECT_LE(tally->opened.size(), 3u);
    EXPECT_GE(tally->opened.front() - menuOpened, 60.0) << "none in the first minute";
    for (std::size_t i = 1; i < tally->opened.size(); ++i)
        EXPECT_GE(tally->opened[i] - tally->closed[i - 1], 60.0) << "interstitial " << i;
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The third event of the run is a category choice with an interstitial ready: in the first
// minute it opens the category at once; without the cap the same click brings the veil.
class CappedChoiceTest : public GamePlayAdCapTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CappedChoiceTest, ACappedCategoryChoiceOpensItsPanelAtOnce) {
    const bool capped = GetParam();
    Load([capped](sdk::AdsConfig& c) {
        if (!capped)
            c.firstInterstitialAfterSeconds = c.minSecondsBetweenInterstitials = 0.0;
    });
    ASSERT_TRUE(h().Play("wait 7\nclick WeaponaryButton\nwait 1.2\nclick PistolCategoryButton\n"
                         "wait 0.5\nclick CategoryBackButton\nwait 0.3\nclick "
                         "ShotgunCategoryButton\nwait 0.5\nclick CategoryBackButton\nwait 0.3\n"));
    ASSERT_TRUE(AdmobController::Instance && AdmobController::Instance->IsIntLoaded());
    ASSERT_TRUE(h().Click("RifleCategoryButton"));
    EXPECT_EQ(CategoryPanel(kRiflePanel)->activeSelf(), capped) << "on the click's frames";
    EXPECT_EQ(VeilUp(), !capped);
    h().Advance(2.0f);
    EXPECT_EQ(AdUp(), !capped);
    EXPECT_EQ(CategoryPanel(kRiflePanel)->activeSelf(), capped);
    if (!capped) {
        ASSERT_TRUE(h().Play("click AdClose\nwait 0.5\n"));
        EXPECT_TRUE(CategoryPanel(kRiflePanel)->activeSelf()) << "opened on the close";
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

INSTANTIATE_TEST_SUITE_P(Cap, CappedChoiceTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Shipped" : "Off"; });

// With no first-minute wait and a minute between: an interstitial of either network that was
// shown and closed holds the next turn back; a primary one that failed to open does not.
struct WaitCase {
    const char* name;
    double primaryFill, primaryShowFail;
    bool expectShown;       // at the first turn
    bool expectNextRequest; // at the second turn, seconds later
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class CapWaitTest : public GamePlayAdCapTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CapWaitTest, TheWaitStartsWhenAShownInterstitialCloses) {
    const WaitCase& c = GetParam();
    Load([&c](sdk::AdsConfig& config) {
        config.firstInterstitialAfterSeconds = 0.0;
        config.primary.fillRate = c.primaryFill;
        config.primary.showFailRate = c.primaryShowFail;
        config.secondary.fillRate = 1.0;
    });
    ASSERT_TRUE(h().Play("wait 7\nclick WeaponaryButton\nwait 1.2\n"));
    // Category choices only, the list shown again after each; the sixth is the second turn.
    const char* categories[] = {"Pistol", "Shotgun", "Sniper", "Heavy", "SubMachine", "Rifle"};
    for (int event = 1; event <= 6; ++event) {
        SCOPED_TRACE("event " + std::to_string(event));
        ASSERT_TRUE(h().Click(std::string(categories[event - 1]) + "CategoryButton"));
        if (event == 3) {
            ASSERT_TRUE(VeilUp()) << "the first turn requests";
            h().Advance(1.5f);
            EXPECT_EQ(AdUp(), c.expectShown);
            if (AdUp()) {
                ASSERT_TRUE(h().Play("click AdClose\nwait 0.5\n"));
            }
        }
        if (event == 6)
            break;
        h().Advance(0.5f);
        if (world().Find("CategoryBackButton")) { // not after a secondary ad: it resumes nothing
            ASSERT_TRUE(h().Play("click CategoryBackButton\nwait 0.3\n"));
        }
    }
    EXPECT_EQ(VeilUp(), c.expectNextRequest);
    EXPECT_EQ(CategoryPanel(kRiflePanel)->activeSelf(), !c.expectNextRequest)
        << "a capped choice opens at once";
    // The only errors are the ones the configuration asks for (unfilled loads, a failed open).
    std::istringstream errors(UnexpectedErrors(h().log()));
    for (std::string line; std::getline(errors, line);)
        EXPECT_TRUE(line.find("NoFill") != std::string::npos ||
                    line.find("failed to open") != std::string::npos)
            << line;
}

INSTANTIATE_TEST_SUITE_P(Closes, CapWaitTest,
                         ::testing::Values(WaitCase{"PrimaryShownAndClosed", 1.0, 0.0, true, false},
                                           WaitCase{"SecondaryShownAndClosed", 0.0, 0.0, true,
                                                    false},
                                           WaitCase{"PrimaryFailedToOpen", 1.0, 1.0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game::test
