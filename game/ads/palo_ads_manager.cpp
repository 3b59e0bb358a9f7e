/*
 * Runs the secondary ad network, which the primary controller falls back to. Awake fills in the
 * settings and starts initialisation, whose completion loads one interstitial and one rewarded ad.
 * The component passes itself as the listener with each call, so results come back through its
 * On... methods, which keep the two loaded flags up to date. AdmobController reads the
 * interstitial flag before it asks for a show, and the show callbacks report back to that
 * controller so that its veil comes down.
 */
#include "game/ads/palo_ads_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/reflect/type_registry.h"
#include "game/ads/admob_controller.h"
#include "game/ads/interstitial_clock.h"
#include "sdk/ad_services.h"

#include <string_view>

namespace game {

sdk::SecondaryAds* Palo_AdsManager::Network() {
    if (auto* services = world().GetSystem<sdk::AdServices>())
        return &services->secondary();
    reportedNoNetwork_.Error(0, "Palo_AdsManager: no ad networks in this world, so no "
                                "secondary ads — add sdk::AdServices to the world at start-up");
    return nullptr;
}

void Palo_AdsManager::Awake() {
    // The latest component to wake takes Instance, with no check for an earlier one.
    Instance = this;
    auto* services = world().GetSystem<sdk::AdServices>();
    if (services) {
        const sdk::BuildIds& ids = services->config().ids;
        // Ids set on the component win; the configured ones fill only empty fields. The test mode
        // is taken from the configuration in either case.
        if (_androidGameId.empty())
            _androidGameId = ids.androidGameId;
        if (_iOSGameId.empty())
            _iOSGameId = ids.iosGameId;
        _testMode = ids.secondaryTestMode;
    }
    sdk::SecondaryAds* network = Network();
    // The network may already be initialised when another component of this type wakes, so it is
    // asked first. In that case no initialisation callback is requested here, and so no loads
    // start from it.
    if (network && !network->IsInitialized() && network->IsSupported())
        InitializeAds();
}

void Palo_AdsManager::InitializeAds() {
    const auto* platform = world().GetSystem<engine::PlatformServices>();
    const bool iOS = platform && platform->platform() == engine::RuntimePlatform::IPhonePlayer;
    // Every platform other than IPhonePlayer uses the Android id, and so does a world without
    // platform services.
    _gameId = iOS ? _iOSGameId : _androidGameId;
    if (sdk::SecondaryAds* network = Network())
        network->Initialize(_gameId, _testMode, this);
}

void Palo_AdsManager::LoadInerstitialAd() {
    if (sdk::SecondaryAds* network = Network())
        network->Load(interstitial_Android, this);
}

void Palo_AdsManager::LoadRewardedAd() {
    if (sdk::SecondaryAds* network = Network())
        network->Load(rewarded_Android, this);
}

void Palo_AdsManager::ShowInterstitialAd() {
    // Cleared before Show, so the controller does not pick the same ad again while it is being
    // shown, and a load reported during the call is not overwritten.
    interstitialAdLoaded = false;
    if (sdk::SecondaryAds* network = Network())
        network->Show(interstitial_Android, this);
}

void Palo_AdsManager::ShowRewardedAd() {
    if (sdk::SecondaryAds* network = Network())
        network->Show(rewarded_Android, this);
    RewardedAdLoaded = false;
}

void Palo_AdsManager::OnInitializationComplete() {
    engine::Log::Info("Palo Ads initialization complete.");
    // Loads start only once initialisation has completed; both placements are requested so that
    // either kind can be ready.
    LoadInerstitialAd();
    LoadRewardedAd();
}

void Palo_AdsManager::OnInitializationFailed(sdk::SecondaryError error,
                                             const std::string& message) {
    engine::Log::Info("Palo Ads Initialization Failed: " +
                      std::string(sdk::SecondaryErrorName(error)) + " - " + message);
}

void Palo_AdsManager::OnPaloAdsAdLoaded(const std::string& placementId) {
    // Both placements share this callback, so the id decides which flag is set. An id that matches
    // neither changes nothing.
    if (placementId == rewarded_Android)
        RewardedAdLoaded = true;
    if (placementId == interstitial_Android)
        interstitialAdLoaded = true;
}

void Palo_AdsManager::OnPaloAdsFailedToLoad(const std::string& placementId,
                                            sdk::SecondaryError error, const std::string& message) {
    engine::Log::Info("Error showing Ad Unit " + placementId + ": " +
                      std::string(sdk::SecondaryErrorName(error)) + " - " + message);
    if (placementId == rewarded_Android) {
        // The flag goes down before the new request, so a result that arrives during the call has
        // the last word.
        RewardedAdLoaded = false;
        LoadRewardedAd();
    }
    if (placementId == interstitial_Android) {
        interstitialAdLoaded = false;
        LoadInerstitialAd();
    }
}

void Palo_AdsManager::OnPaloAdsShowFailure(const std::string& /*placementId*/,
                                           sdk::SecondaryError /*error*/,
                                           const std::string& /*message*/) {
    engine::Log::Info("OnPaloAdsShowFailure");
    // Nothing else would take the veil down: the player is never left behind it.
    if (AdmobController* controller = AdmobController::Instance.get())
        controller->LowerVeilAndResume();
}

void Palo_AdsManager::OnPaloAdsShowStart(const std::string& /*placementId*/) {
    engine::Log::Info("OnPaloAdsShowStart");
    // From this point the request can no longer resume anything, so the completion callback below
    // has no category to open.
    if (AdmobController* controller = AdmobController::Instance.get())
        controller->OnSecondaryShowStart();
}

void Palo_AdsManager::OnPaloAdsShowClick(const std::string& /*placementId*/) {
    engine::Log::Info("OnPaloAdsShowClick");
}

void Palo_AdsManager::OnPaloAdsShowComplete(const std::string& placementId,
                                            sdk::CompletionState state) {
    engine::Log::Info("OnPaloAdsShowComplete " + std::string(sdk::CompletionStateName(state)));
    if (placementId == "Rewarded_Android" && state == sdk::CompletionState::Completed) {
        engine::Log::Info("rewared Player");
        LoadRewardedAd();
    }
    if (placementId == "Interstitial_Android") {
        // The secondary counterpart of the primary ad's closed handler: the close is noted for the
        // pacing, then the next interstitial is requested.
        InterstitialClock::NoteClosed(world());
        LoadInerstitialAd();
    }
    // Runs for every placement and completion state, and sets normal speed rather than restoring
    // an earlier value: a scale of 0.5 before the ad is 1.0 afterwards.
    world().time().timeScale = 1.0f;
}

void Palo_AdsManager::Register(engine::TypeRegistry& registry) {
    registry.Component<Palo_AdsManager>("Palo_AdsManager")
        .Field("_androidGameId", &Palo_AdsManager::_androidGameId)
        .Field("_iOSGameId", &Palo_AdsManager::_iOSGameId)
        .Field("_gameId", &Palo_AdsManager::_gameId)
        .Field("_testMode", &Palo_AdsManager::_testMode)
        .Field("interstitial_Android", &Palo_AdsManager::interstitial_Android)
        .Field("rewarded_Android", &Palo_AdsManager::rewarded_Android)
        .Field("RewardedAdLoaded", &Palo_AdsManager::RewardedAdLoaded)
        .Field("interstitialAdLoaded", &Palo_AdsManager::interstitialAdLoaded)
        .Method("InitializeAds", &Palo_AdsManager::InitializeAds)
        .Method("LoadInerstitialAd", &Palo_AdsManager::LoadInerstitialAd)
        .Method("LoadRewardedAd", &Palo_AdsManager::LoadRewardedAd)
        .Method("ShowInterstitialAd", &Palo_AdsManager::ShowInterstitialAd)
        .Method("ShowRewardedAd", &Palo_AdsManager::ShowRewardedAd);
}

} // namespace game
