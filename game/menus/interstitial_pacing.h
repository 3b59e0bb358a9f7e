// Interstitial pacing: the shared ads counter's rule (every third category choice or gun
// selection, counted together, may be covered by an interstitial) and the one place that asks
// the ad networks whether an interstitial is ready.
//
// The networks are reached through `InterstitialNetworks`, a world system. While none is added
// (no ad controller exists yet) nothing is ready and nothing is requested, so every category
// opens at once; the ad controllers add their own implementation, and tests add a stand-in.
#pragma once

#include "engine/core/world_system.h"

namespace game {

/// What the pacing asks of the ad networks.
class InterstitialNetworks : public engine::WorldSystem {
public:
    /// True when the primary network has an interstitial loaded or, failing that, the
    /// secondary one has.
    virtual bool InterstitialReady() = 0;
    /// Shows the primary network's interstitial; `callbackIndex` says what resumes when it
    /// closes (1: the chosen weapon category, 2: nothing).
    virtual void ShowInterstitialAd(int callbackIndex) = 0;
};

/// Callback index of a category choice: the category opens when the interstitial closes.
inline constexpr int kCategoryCallback = 1;
/// Callback index of a gun selection: nothing resumes.
inline constexpr int kHudCallback = 2;

/// True when an interstitial is ready on either network; false while no network exists.
bool InterstitialReady();
/// Requests the interstitial with `callbackIndex`; false (nothing requested) when no network
/// exists.
bool RequestInterstitial(int callbackIndex);
/// True when `counter` is an interstitial's turn (a multiple of 3, 0 included).
inline bool IsInterstitialTurn(int counter) {
    return counter % 3 == 0;
}

/// The HUD's pacing step, once per gun selection (the frame the HUD handles its `reload`
/// flag): requests an interstitial with callback 2 on the counter's turn when one is ready,
/// then advances `MainMenu.Instance.AdsCounter`. Without a main menu: one error line, no pacing.
void HudPacingStep();

} // namespace game
