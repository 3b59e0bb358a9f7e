#include "game/menus/interstitial_pacing.h"

#include "engine/core/log.h"
#include "game/ads/admob_controller.h"
#include "game/ads/palo_ads_manager.h"
#include "game/menus/main_menu.h"
#include "game/menus/select_weapon.h"

namespace game {

bool InterstitialReady() {
    const AdmobController* primary = AdmobController::Instance.get();
    if (primary && primary->IsIntLoaded())
        return true;
    const Palo_AdsManager* secondary = Palo_AdsManager::Instance.get();
    return secondary && secondary->interstitialAdLoaded;
}

bool RequestInterstitial(int callbackIndex) {
    AdmobController* primary = AdmobController::Instance.get();
    if (!primary)
        return false;
    if (callbackIndex != kCategoryCallback) {
        primary->ShowInterstitialAd(callbackIndex);
        return true;
    }
    // The newest category list when the ad closes, as the one asked for may be gone by then.
    primary->ShowInterstitialAd(callbackIndex, [] {
        if (SelectWeapon* selector = SelectWeapon::Instance.get())
            selector->panelAfterAd();
    });
    return true;
}

void HudPacingStep() {
    MainMenu* menu = MainMenu::Instance.get();
    if (!menu) {
        engine::Log::Error("HudPanel: no main menu, so this gun selection is not paced — does the "
                           "scene carry a MainMenu component?");
        return;
    }
    if (IsInterstitialTurn(menu->AdsCounter) && InterstitialReady())
        RequestInterstitial(kHudCallback);
    ++menu->AdsCounter;
}

} // namespace game
