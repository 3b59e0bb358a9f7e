#include "game/menus/interstitial_pacing.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/menus/main_menu.h"

namespace game {

namespace {

InterstitialNetworks* Networks() {
    engine::World* w = engine::World::Current();
    return w ? w->GetSystem<InterstitialNetworks>() : nullptr;
}

} // namespace

bool InterstitialReady() {
    InterstitialNetworks* networks = Networks();
    return networks && networks->InterstitialReady();
}

bool RequestInterstitial(int callbackIndex) {
    InterstitialNetworks* networks = Networks();
    if (!networks)
        return false;
    networks->ShowInterstitialAd(callbackIndex);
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
