#include "sdk/ad_services.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sdk {

AdServices::AdServices(engine::World& world, AdsConfig config)
    : runtime_(world, std::move(config)), primary_(runtime_), secondary_(runtime_) {}

AdServices& AdServices::AddTo(engine::World& world, const std::string& configPath,
                              std::string_view build) {
    AdsConfig config = AdsConfig::Defaults();
    std::string error;
    if (!LoadAdsConfig(configPath, build, config, error))
        engine::Log::Error("ads: {} — the ad networks run with their built-in defaults", error);
    return world.AddSystem<AdServices>(world, std::move(config));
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
