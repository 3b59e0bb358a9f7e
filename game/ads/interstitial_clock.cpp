/*
 * Keeps the time of the latest interstitial close and turns it into an elapsed time on request.
 */
#include "game/ads/interstitial_clock.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void InterstitialClock::NoteClosed(const engine::World& world) {
    closed_ = true;
    lastClosed_ = world.time().unscaledTime;
}

std::optional<double> InterstitialClock::SecondsSinceClosed(const engine::World& world) {
    // The flag tells "no close yet" from a close at time 0.0. A close at 40.0 asked about at 100.5
    // gives 60.5.
    if (!closed_)
        return std::nullopt;
    return world.time().unscaledTime - lastClosed_;
}

void InterstitialClock::ResetToDefaults() {
    closed_ = false;
    lastClosed_ = 0.0;
}

void InterstitialClock::RegisterStatics(engine::TypeRegistry& registry) {
    registry.Static("InterstitialClock")
        .Field("Closed", &closed_)
        .Field("LastClosed", &lastClosed_)
        .Reset(&InterstitialClock::ResetToDefaults);
}

} // namespace game
