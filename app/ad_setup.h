// Ad setup: the stand-in ad networks of a run, configured from content/config/ads.json.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

struct Options;

/// Adds sdk::AdServices to `world` from "<contentDir>/config/ads.json"; `--offline` (or the
/// file's "offline", or the player's stored Offline setting) makes every load fail with a
/// network error.
void AddAdNetworks(engine::World& world, const Options& options, const std::string& contentDir);

} // namespace app
