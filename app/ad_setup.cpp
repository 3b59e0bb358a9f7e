// Ad setup: see ad_setup.h.
#include "app/ad_setup.h"

#include "app/options.h"
#include "engine/core/log.h"
#include "sdk/ad_services.h"

namespace app {

// Adds the ad services described by the content folder's config/ads.json to the world, then lets
// --offline switch them offline, though never back online, and logs when they are.
void AddAdNetworks(engine::World& world, const Options& options, const std::string& contentDir) {
    sdk::AdServices& ads = sdk::AdServices::AddTo(world, contentDir + "/config/ads.json");
    if (options.offline)
        ads.runtime().SetOffline(true);
    if (ads.runtime().offline())
        engine::Log::Info("gunstand: offline — ad loads fail with a network error");
}

} // namespace app
