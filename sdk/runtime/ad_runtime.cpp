/*
 * Hands out house ads in rotation and numbered response ids, and each frame runs due calls before
 * the presenter, so an ad shown by a due call gets its first presenter step that same frame.
 */
#include "sdk/runtime/ad_runtime.h"

#include "engine/core/world.h"
#include "sdk/consent/consent_module.h"

#include <fmt/format.h>

namespace sdk {

AdRuntime::AdRuntime(engine::World& world, AdsConfig config)
    : world_(world), config_(std::move(config)), offline_(config_.offline),
      personalised_([&world] { return CanRequestPersonalisedAds(world); }), presenter_(world) {
    if (!config_.houseAds.empty())
        nextHouseAd_ = config_.primary.seed % config_.houseAds.size();
}

engine::MainThreadQueue& AdRuntime::mainThread() {
    return world_.mainThread();
}

const HouseAd& AdRuntime::NextHouseAd() {
    static const HouseAd kNone{"Gunstand", "", "", "", {0.2f, 0.3f, 0.5f}};
    if (config_.houseAds.empty())
        return kNone;
    // The list may have been replaced by a shorter one, so the running index is wrapped here: 7
    // with 3 ads picks entry 1.
    const HouseAd& ad = config_.houseAds[nextHouseAd_ % config_.houseAds.size()];
    ++nextHouseAd_;
    return ad;
}

std::string AdRuntime::NextResponseId() {
    return fmt::format("stand-in-{}", ++nextResponse_);
}

void AdRuntime::Step() {
    const engine::Time& t = world_.time();
    calls_.Step(t.unscaledTime, t.frameCount);
    presenter_.Step(t.unscaledDeltaTime);
}

} // namespace sdk
