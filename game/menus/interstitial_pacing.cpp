/*
 * Decides whether an interstitial may cover the current action and sends the request.
 * InterstitialDue joins three tests: the shared counter's turn, the frequency cap and the
 * readiness of a network. HudPacingStep runs that decision for a gun selection and then moves the
 * counter on. Readiness may come from either network, but RequestInterstitial goes through the
 * primary controller alone.
 */
#include "game/menus/interstitial_pacing.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/admob_controller.h"
#include "game/ads/interstitial_clock.h"
#include "game/ads/palo_ads_manager.h"
#include "game/menus/main_menu.h"
#include "game/menus/select_weapon.h"
#include "sdk/ad_services.h"

#include <functional>

namespace game {

bool InterstitialReady() {
    const AdmobController* primary = AdmobController::Instance.get();
    if (primary && primary->IsIntLoaded())
        return true;
    const Palo_AdsManager* secondary = Palo_AdsManager::Instance.get();
    return secondary && secondary->interstitialAdLoaded;
}

bool InterstitialCapped(const MainMenu& menu) {
    const engine::World& world = menu.world();
    double firstAfter = sdk::AdsConfig::kDefaultCapSeconds;
    double between = sdk::AdsConfig::kDefaultCapSeconds;
    if (const auto* services = world.GetSystem<sdk::AdServices>()) {
        firstAfter = services->config().firstInterstitialAfterSeconds;
        between = services->config().minSecondsBetweenInterstitials;
    }
    const double sinceMenu = world.time().unscaledTime - menu.FirstFrameTime();
    // The comparison is strict: with a limit of 60, a turn at 45 s is held back and one at exactly
    // 60 s passes on to the next test.
    if (sinceMenu < firstAfter) {
        engine::Log::Info("pacing: an interstitial's turn {:.1f} s after the menu opened, within "
                          "the first {} s — none requested",
                          sinceMenu, firstAfter);
        return true;
    }
    // Empty when there is no closing time to measure from; the second limit then does not apply.
    const std::optional<double> sinceClose = InterstitialClock::SecondsSinceClosed(world);
    if (sinceClose && *sinceClose < between) {
        engine::Log::Info("pacing: an interstitial's turn {:.1f} s after the last one closed, "
                          "within {} s — none requested",
                          *sinceClose, between);
        return true;
    }
    return false;
}

bool InterstitialDue(const MainMenu& menu) {
    // Evaluated left to right: the cap is checked, and its log line written, only on a turn, and
    // the networks are asked last.
    return IsInterstitialTurn(menu.AdsCounter) && !InterstitialCapped(menu) && InterstitialReady();
}

bool RequestInterstitial(int callbackIndex) {
    AdmobController* primary = AdmobController::Instance.get();
    if (!primary)
        return false;
    // A category opens when its ad closes: the newest list then, as the one asked for may be gone.
    std::function<void()> resume;
    // The selector is looked up when the callback runs, not captured now. For other callback
    // indexes resume stays empty.
    if (callbackIndex == kCategoryCallback)
        resume = [] {
            if (SelectWeapon* selector = SelectWeapon::Instance.get())
                selector->panelAfterAd();
        };
    primary->ShowInterstitialAd(callbackIndex, std::move(resume));
    return true;
}

void HudPacingStep() {
    MainMenu* menu = MainMenu::Instance.get();
    if (!menu) {
        engine::Log::Error("HudPanel: no main menu, so this gun selection is not paced — does the "
                           "scene carry a MainMenu component?");
        return;
    }
    if (InterstitialDue(*menu))
        RequestInterstitial(kHudCallback);
    // Advances whether or not an ad was requested, so a turn lost to the cap is not made up: if 3
    // is held back, the next turn is 6.
    ++menu->AdsCounter;
}

} // namespace game
