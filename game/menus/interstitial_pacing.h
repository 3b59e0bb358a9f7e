// Interstitial pacing: the shared ads counter's rule (every third category choice or gun
// selection, counted together, may be covered by an interstitial) and the one place that asks
// the ad networks whether an interstitial is ready.
//
// The networks are the primary controller (`AdmobController.Instance`) and the secondary
// manager (`Palo_AdsManager.Instance`); one that does not exist yet counts as not ready, and
// without a primary controller nothing is requested, so the category opens at once.
#pragma once

namespace game {

/// Callback index of a category choice: the category opens when the interstitial closes.
inline constexpr int kCategoryCallback = 1;
/// Callback index of a gun selection: nothing resumes.
inline constexpr int kHudCallback = 2;

/// True when the primary controller has an interstitial ready or, failing that, the secondary
/// manager has one loaded; false while neither exists.
bool InterstitialReady();
/// Requests the interstitial with `callbackIndex` through the primary controller; false
/// (nothing requested) while no primary controller exists.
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
