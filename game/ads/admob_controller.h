// AdmobController: the primary ad network's controller — first-run defaults, the singleton kept
// across scene loads, initialisation per ready adapter, the banner at the top, one interstitial
// kept loaded, and ShowInterstitialAd(index) with its loading veil, its one-second delay and the
// fallback to the secondary network.
//
// Sections: settings and state; the one request; banner operations; interstitial operations;
// hooks; what the networks call back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "sdk/primary/banner.h"
#include "sdk/primary/interstitial.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {
class TypeRegistry;
}
namespace sdk {
class PrimaryAds;
class InitStatus;
} // namespace sdk

namespace game {

/// Drives the primary ad network; created from its template 5 s after the main menu's first
/// frame. Every handler runs on the main thread: events raised elsewhere are handed over first.
class AdmobController : public engine::Behaviour {
public:
    // --- settings and state ---
    /// The one live controller; later copies remove themselves.
    static inline engine::Ref<AdmobController> Instance;
    /// True: the build's test unit ids replace the two unit-id settings (from ads.json).
    bool TestMode = false;
    /// Banner and interstitial unit ids (from ads.json when the template leaves them empty).
    std::string androidBannerHigh;
    std::string androidInterstitial;
    /// Callback index of the latest request (1: the chosen category opens when the primary
    /// interstitial closes; 2 and others: nothing resumes); 0 before the first.
    int IntcallBackIndex = 0;
    /// The loading veil raised between a request and the ad's appearance.
    engine::ObjectRef LoadingPanel;
    /// The current banner view and the last interstitial that finished loading.
    std::shared_ptr<sdk::Banner> _bannerView;
    std::shared_ptr<sdk::Interstitial> interstitialAd;

    /// Name of the veil the controller makes when `LoadingPanel` is not set.
    static constexpr const char* kVeilName = "AdVeil";
    /// Seconds between raising the veil and the show attempt.
    static constexpr float kVeilDelay = 1.0f;
    /// Seconds between show attempts while the player fires or a staged reload runs.
    static constexpr float kBusyRetry = 0.1f;

    // --- the one request ---
    /// Raises the veil and shows an interstitial 1 s later (primary, else secondary). With
    /// `index` 1, `resume` runs when the request ends without a secondary ad (the primary ad
    /// closed, or none could show): the menus pass the opening of the chosen category, since
    /// the controller sits below them. Other indices, or no `resume`, resume nothing.
    void ShowInterstitialAd(int index, std::function<void()> resume);
    /// The form bound by name: resumes nothing.
    void ShowInterstitialAd(int index) { ShowInterstitialAd(index, {}); }
    /// True when an interstitial is held and can be shown.
    bool IsIntLoaded() const;
    /// Lowers the veil and, when a category request is still pending, opens that category: the
    /// way out when nothing else will (no ad at the attempt, an ad that fails to open or show).
    void LowerVeilAndResume();
    /// Lowers the veil only (an ad took the screen).
    void LowerVeil();
    /// A secondary ad took the screen: the veil comes down and the request resumes nothing.
    void OnSecondaryShowStart();

    // --- banner operations ---
    void CreateBannerView();
    void LoadBannerAd();
    void ShowAd();
    void HideBanner();
    void DestroyAd();
    void LogResponseInfo();

    // --- interstitial operations ---
    void RequestAndLoadInterstitialAd();
    void DestroyInterstitialAd();

    // --- hooks ---
    /// Creation hook: first-run defaults, the singleton, kept across loads.
    void Awake() override;
    /// First frame: iOS option, request configuration, initialisation.
    void Start() override;
    void OnDestroy() override;

    /// The delayed show attempt (scheduled by name).
    void showAd();

    static void Register(engine::TypeRegistry& registry);

private:
    static void HandleInitCompleteAction(engine::Ref<AdmobController> self,
                                         sdk::PrimaryAds* network, const sdk::InitStatus& status);
    void ContinueInit(const sdk::InitStatus& status);
    void ListenToAdEvents();
    void RegisterEventHandlers(const std::shared_ptr<sdk::Interstitial>& ad);
    void OnInterstitialLoaded(std::shared_ptr<sdk::Interstitial> ad, const sdk::AdError* error);
    sdk::PrimaryAds* Network();
    bool PlayerBusy();

    std::thread::id mainThread_;
    bool duplicate_ = false;
    std::function<void()> resume_; // what the pending category request resumes, until it ends
    void Resume();
    engine::ReportOnce reportedNoNetwork_;
};

} // namespace game
