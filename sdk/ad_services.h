// AdServices: the two stand-in ad networks of one world, as a world system. The game finds them
// with `world().GetSystem<sdk::AdServices>()`; without it no network exists and nothing is
// ever ready.
#pragma once

#include "engine/core/world_system.h"
#include "sdk/primary/primary_ads.h"
#include "sdk/runtime/ad_runtime.h"
#include "sdk/secondary/secondary_ads.h"

#include <string>
#include <string_view>

namespace sdk {

/// Owns the shared runtime and both networks; steps them once per frame after the behaviours.
class AdServices : public engine::WorldSystem {
public:
    AdServices(engine::World& world, AdsConfig config);

    /// Adds the networks to `world`, configured from `configPath` (build `build`, empty: the
    /// file's own); a file that cannot be read or parsed logs one error and the defaults serve,
    /// and a bad cap key logs one error and keeps its default.
    /// The player's stored Offline setting (`kOfflinePreferenceKey`) takes them offline.
    static AdServices& AddTo(engine::World& world, const std::string& configPath,
                             std::string_view build = {});

    /// Replaces the configuration before the networks are first used (tests that need other
    /// latencies, fills or adapters); both networks restart their random sequences.
    void Reconfigure(AdsConfig config);

    PrimaryAds& primary() { return primary_; }
    SecondaryAds& secondary() { return secondary_; }
    AdRuntime& runtime() { return runtime_; }
    const AdsConfig& config() const { return runtime_.config(); }

    /// Due work of both networks and the presenter's countdown.
    void OnAfterUpdate(engine::World& world) override;

private:
    AdRuntime runtime_;
    PrimaryAds primary_;
    SecondaryAds secondary_;
};

} // namespace sdk
