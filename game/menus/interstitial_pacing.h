// Interstitial pacing: the shared ads counter's rule (every third category choice or gun
// selection, counted together, may be covered by an interstitial) and the one place that asks
// the ad networks whether an interstitial is ready.
//
// The networks are the primary controller (`AdmobController.Instance`) and the secondary
// manager (`Palo_AdsManager.Instance`); one that does not exist yet counts as not ready, and
// without a primary controller nothing is requested, so the category opens at once. A turn is
// also skipped while the frequency cap from ads.json holds (docs/ad-pacing.md).
#pragma once

namespace game {

class MainMenu;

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
/// True while the frequency cap holds interstitials back: within
/// `firstInterstitialAfterSeconds` of `menu`'s first frame, or within
/// `minSecondsBetweenInterstitials` of the last one closing (`InterstitialClock`); unscaled
/// seconds from ads.json, the built-in ones in a world without the networks.
bool InterstitialCapped(const MainMenu& menu);
/// True when `menu`'s counter is on its turn, the cap does not hold and an interstitial is
/// ready: the one condition of a request.
bool InterstitialDue(const MainMenu& menu);

/// The HUD's pacing step, once per gun selection (the frame the HUD handles its `reload`
/// flag): requests an interstitial with callback 2 when one is due (`InterstitialDue`), then
/// advances `MainMenu.Instance.AdsCounter`. Without a main menu: one error line, no pacing.
void HudPacingStep();

} // namespace game
