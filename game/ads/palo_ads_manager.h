// Palo_AdsManager: the secondary ad network's manager — initialises it once per run, keeps one
// interstitial and one rewarded placement loaded, and says whether an interstitial is ready.
// It is the primary controller's fallback; it shows no banner.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "sdk/secondary/secondary_types.h"

#include <string>

namespace engine {
class TypeRegistry;
}
namespace sdk {
class SecondaryAds;
}

namespace game {

/// The secondary network's manager and its three listener roles. Every listener call arrives
/// on the main thread.
class Palo_AdsManager : public engine::Behaviour,
                        public sdk::SecondaryInitListener,
                        public sdk::SecondaryLoadListener,
                        public sdk::SecondaryShowListener {
public:
    /// The most recently created manager.
    static inline engine::Ref<Palo_AdsManager> Instance;

    /// Game ids (from ads.json when the scene leaves them empty) and the one handed over.
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string _gameId;
    /// The network's test-mode switch.
    bool _testMode = true;
    /// The placement ids (fixed; the same on every platform).
    std::string interstitial_Android = "Interstitial_Android";
    std::string rewarded_Android = "Rewarded_Android";
    /// A rewarded / interstitial ad has loaded and has not been shown since.
    bool RewardedAdLoaded = false;
    bool interstitialAdLoaded = false;

    /// Creation hook: becomes `Instance`; initialises the network when it is supported and not
    /// yet initialised.
    void Awake() override;

    /// Picks the platform's game id and initialises the network.
    void InitializeAds();
    /// Asks for the interstitial placement.
    void LoadInerstitialAd();
    /// Asks for the rewarded placement.
    void LoadRewardedAd();
    /// Clears `interstitialAdLoaded`, then shows the interstitial placement.
    void ShowInterstitialAd();
    /// Shows the rewarded placement, then clears `RewardedAdLoaded`.
    void ShowRewardedAd();

    // The network's listener calls.
    void OnInitializationComplete() override;
    void OnInitializationFailed(sdk::SecondaryError error, const std::string& message) override;
    void OnPaloAdsAdLoaded(const std::string& placementId) override;
    void OnPaloAdsFailedToLoad(const std::string& placementId, sdk::SecondaryError error,
                               const std::string& message) override;
    void OnPaloAdsShowFailure(const std::string& placementId, sdk::SecondaryError error,
                              const std::string& message) override;
    void OnPaloAdsShowStart(const std::string& placementId) override;
    void OnPaloAdsShowClick(const std::string& placementId) override;
    void OnPaloAdsShowComplete(const std::string& placementId, sdk::CompletionState state) override;

    static void Register(engine::TypeRegistry& registry);

private:
    sdk::SecondaryAds* Network();
    engine::ReportOnce reportedNoNetwork_;
};

} // namespace game
