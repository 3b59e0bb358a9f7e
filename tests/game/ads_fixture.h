// AdsFixture: a headless world with both stand-in networks configured for the test (short
// latencies, every load filled, one ready adapter, no frequency cap), the menu parts
// (tests/game/menu_parts.h) and helpers that build the two ad components the way the game does.
#pragma once

#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "game/ads/admob_controller.h"
#include "game/ads/palo_ads_manager.h"
#include "sdk/ad_services.h"
#include "tests/game/game_fixture.h"
#include "tests/game/menu_parts.h"

#include <string>

namespace game::test {

class AdsFixture : public GameFixture, protected MenuParts {
protected:
    /// A configuration that makes every step quick and sure. The cap is off (0/0): these tests
    /// pin the pacing rule and the controller's road as they stand without it.
    static sdk::AdsConfig QuickConfig() {
        sdk::AdsConfig c = sdk::AdsConfig::Defaults();
        c.firstInterstitialAfterSeconds = 0.0;
        c.minSecondsBetweenInterstitials = 0.0;
        c.primary.initLatency = 0.1;
        c.primary.bannerLatency = 0.1;
        c.primary.interstitialLatency = 0.2;
        c.primary.fillRate = 1.0;
        c.primary.adapters = {{"HouseAds", true}};
        c.secondary.initLatency = 0.1;
        c.secondary.interstitialLatency = 0.2;
        c.secondary.rewardedLatency = 0.2;
        c.secondary.fillRate = 1.0;
        c.interstitialSeconds = 3.0;
        c.rewardedSeconds = 3.0;
        c.offlineLatency = 0.3;
        c.ids.primaryTestMode = false;
        c.ids.bannerUnitId = "unit-banner";
        c.ids.interstitialUnitId = "unit-interstitial";
        c.ids.testBannerUnitId = "test-banner";
        c.ids.testInterstitialUnitId = "test-interstitial";
        c.ids.testDeviceId = "0123456789ABCDEF0123456789ABCDEF";
        c.ids.androidGameId = "android-game";
        c.ids.iosGameId = "ios-game";
        return c;
    }

    explicit AdsFixture(sdk::AdsConfig config = QuickConfig()) {
        services_ = world().GetSystem<sdk::AdServices>();
        services_->Reconfigure(std::move(config));
        BuildMenu(world());
        h().Step();
    }

    sdk::AdServices& ads() { return *services_; }
    engine::Preferences& prefs() { return *world().GetSystem<engine::Preferences>(); }

    /// A controller as the menu's template makes it; its first frame comes with the next step.
    AdmobController& MakeController(std::string_view name = "AdmobController") {
        return Make(name).AddComponent<AdmobController>();
    }
    /// A secondary manager (it initialises the network when it is not yet).
    Palo_AdsManager& MakeManager(std::string_view name = "PaloAdsManager") {
        return Make(name).AddComponent<Palo_AdsManager>();
    }
    /// A controller that has initialised and holds a loaded banner and interstitial.
    AdmobController& ReadyController() {
        AdmobController& c = MakeController();
        h().Advance(1.0f);
        return c;
    }
    bool VeilUp(const AdmobController& c) {
        const engine::SceneObject* veil = c.LoadingPanel.get();
        return veil && veil->activeSelf();
    }
    bool FullScreenUp() { return ads().runtime().presenter().FullScreenBusy(); }
    /// Closes the full-screen ad the way a player does: a click on its close control.
    bool CloseAd() { return h().Click(sdk::AdPresenter::kCloseName); }

private:
    sdk::AdServices* services_ = nullptr;
};

} // namespace game::test
