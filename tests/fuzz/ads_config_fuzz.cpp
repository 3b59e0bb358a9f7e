// Fuzz target: the ad networks' configuration file (content/config/ads.json), read for the
// file's own build and for a named one; what it accepts must be within the ranges it promises.
#include "sdk/base/ads_config.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Feeds arbitrary bytes to the ads configuration parser, once for each build name in the list, and
// aborts when the outcome breaks a promise. An accepted configuration goes through the two Check
// overloads, the outer one handing both networks to the inner one; a refusal must come with an
// error text. Config and error are created anew in each round, so the second parse cannot pass on
// values left by the first.
bool InRange(double v, double min, double max) {
    return std::isfinite(v) && v >= min && v <= max;
}

void Check(const sdk::NetworkConfig& n) {
    for (const double latency :
         {n.initLatency, n.bannerLatency, n.interstitialLatency, n.rewardedLatency})
        if (!InRange(latency, 0.0, 600.0))
            std::abort();
    if (!InRange(n.fillRate, 0.0, 1.0) || !InRange(n.showFailRate, 0.0, 1.0))
        std::abort();
    for (const sdk::AdapterConfig& a : n.adapters)
        if (a.name.empty())
            std::abort();
}

void Check(const sdk::AdsConfig& c) {
    Check(c.primary);
    Check(c.secondary);
    if (!InRange(c.interstitialSeconds, 0.5, 60.0) || !InRange(c.rewardedSeconds, 0.5, 60.0) ||
        !InRange(c.offlineLatency, 0.5, 600.0) ||
        !InRange(c.firstInterstitialAfterSeconds, 0.0, sdk::AdsConfig::kMaxCapSeconds) ||
        !InRange(c.minSecondsBetweenInterstitials, 0.0, sdk::AdsConfig::kMaxCapSeconds) ||
        c.houseAds.empty())
        std::abort();
    for (const sdk::HouseAd& ad : c.houseAds) {
        if (ad.title.empty())
            std::abort();
        for (const float channel : ad.color)
            if (!InRange(channel, 0.0, 1.0))
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The size is passed explicitly because the fuzzer's bytes carry no terminator and may hold
    // zeros in the middle, which must reach the parser too.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* build : {"", "store"}) {
        sdk::AdsConfig config;
        std::string error;
        if (sdk::ParseAdsConfig(text, "fuzz.json", build, config, error))
            Check(config);
        else if (error.empty())
            std::abort(); // a refusal always says why
    }
    return 0;
}
