/*
 * Sets up the ad runtime with its two networks and drives them each frame. AddTo loads the
 * configuration first, moves it into the new world system and then applies the stored Offline
 * preference.
 */
#include "sdk/ad_services.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"

#include <vector>

namespace sdk {

// Members are built in declaration order, so runtime_ must stay declared before the two networks
// constructed from it.
AdServices::AdServices(engine::World& world, AdsConfig config)
    : runtime_(world, std::move(config)), primary_(runtime_), secondary_(runtime_) {}

AdServices& AdServices::AddTo(engine::World& world, const std::string& configPath,
                              std::string_view build) {
    AdsConfig config = AdsConfig::Defaults();
    std::string error;
    std::vector<std::string> keyErrors;
    // A failed load leaves `config` as the defaults set above, because the parser assigns its
    // result only on success.
    if (!LoadAdsConfig(configPath, build, config, error, &keyErrors))
        engine::Log::Error("ads: {} — the ad networks run with their built-in defaults", error);
    for (const std::string& line : keyErrors)
        engine::Log::Error("ads: {}", line);
    AdServices& ads = world.AddSystem<AdServices>(world, std::move(config));
    // The player's Offline setting holds from one run to the next.
    if (const auto* prefs = world.GetSystem<engine::Preferences>();
        prefs && prefs->GetInt(kOfflinePreferenceKey, 0) == 1)
        ads.runtime().SetOffline(true);
    return ads;
}

void AdServices::Reconfigure(AdsConfig config) {
    runtime_.Reconfigure(std::move(config));
    primary_.Reseed();
    secondary_.Reseed();
}

void AdServices::OnAfterUpdate(engine::World& /*world*/) {
    runtime_.Step();
}

} // namespace sdk
