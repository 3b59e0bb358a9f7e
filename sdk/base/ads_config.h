// AdsConfig: how the two stand-in networks behave and what they show, read from
// content/config/ads.json (docs/ads.md describes every key).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

/// One mediation adapter that the primary network reports at initialisation.
struct AdapterConfig {
    std::string name;
    bool ready = true;
};

/// The behaviour of one stand-in network.
struct NetworkConfig {
    /// Seconds (unscaled) from initialise to its completion.
    double initLatency = 0.5;
    /// Seconds (unscaled) from a load to its result, per ad kind.
    double bannerLatency = 0.8;
    double interstitialLatency = 1.5;
    double rewardedLatency = 1.5;
    /// Share of loads that fill, in [0, 1].
    double fillRate = 1.0;
    /// Name of the error kind a load that does not fill reports ("NoFill", "Internal", ...).
    std::string loadError = "NoFill";
    /// Share of shows that fail to open, in [0, 1].
    double showFailRate = 0.0;
    /// Non-empty: initialisation fails with this error kind (secondary network).
    std::string initError;
    /// Seed of this network's own random sequence (fills, house-ad choice).
    std::uint32_t seed = 1;
    /// Adapters reported at initialisation, in this order (primary network).
    std::vector<AdapterConfig> adapters;
    /// What one shown interstitial earns: micros of the currency (paid event).
    std::int64_t paidMicros = 1500;
    std::string currency = "USD";
};

/// One of the studio's other games, shown as a house ad.
struct HouseAd {
    std::string title;
    std::string tagline;
    /// Store link opened when the ad is tapped.
    std::string storeUrl;
    /// Sprite resource path of its art ("Texture/HouseAd1"); a missing sprite shows its colour.
    std::string art;
    /// Fallback colour, RGB in [0, 1].
    float color[3] = {0.2f, 0.3f, 0.5f};
};

/// Identifiers of one build (unit ids, game ids, test ids).
struct BuildIds {
    bool primaryTestMode = true;
    std::string bannerUnitId;
    std::string interstitialUnitId;
    std::string testBannerUnitId;
    std::string testInterstitialUnitId;
    std::string testDeviceId;
    bool secondaryTestMode = true;
    std::string androidGameId;
    std::string iosGameId;
};

/// Everything ads.json holds.
struct AdsConfig {
    /// The cap keys' default, also when ads.json gives a bad value for one.
    static constexpr double kDefaultCapSeconds = 60.0;
    /// The largest cap ads.json may set: more would in effect turn interstitials off.
    static constexpr double kMaxCapSeconds = 3600.0;

    NetworkConfig primary;
    NetworkConfig secondary;
    /// Seconds an interstitial's countdown runs before it closes by itself.
    double interstitialSeconds = 5.0;
    /// Seconds a rewarded ad plays before it counts as completed.
    double rewardedSeconds = 5.0;
    /// Seconds until a load fails while offline.
    double offlineLatency = 2.0;
    /// Every load fails with a network error; the game stays playable.
    bool offline = false;
    /// The interstitials' frequency cap, unscaled seconds (docs/ad-pacing.md): none within
    /// `firstInterstitialAfterSeconds` of the main menu's first frame, none within
    /// `minSecondsBetweenInterstitials` of the last one closing. Both 0: no cap.
    double firstInterstitialAfterSeconds = kDefaultCapSeconds;
    double minSecondsBetweenInterstitials = kDefaultCapSeconds;
    std::vector<HouseAd> houseAds;
    /// The selected build's ids and its name.
    std::string build = "development";
    BuildIds ids;

    /// A configuration that works without any file (tests, a missing ads.json).
    static AdsConfig Defaults();
};

/// Reads `text` (named `file` in messages) into `out`, selecting the build `build` (empty: the
/// file's own "build"). False with one "file:line:column: reason" error when the file's shape
/// is wrong (not one object, no such build, no house ad); `out` is then left unchanged. A bad
/// key or value (unknown, of the wrong kind, out of its domain) is one "file:line:column:
/// reason" line in `keyErrors` when given, and that key keeps its built-in default while the
/// rest is read; without `keyErrors` it fails the file like a fault of its shape.
bool ParseAdsConfig(std::string_view text, std::string_view file, std::string_view build,
                    AdsConfig& out, std::string& error,
                    std::vector<std::string>* keyErrors = nullptr);
/// Reads the file at `path`; false with one error line when it cannot be read or parsed.
bool LoadAdsConfig(const std::string& path, std::string_view build, AdsConfig& out,
                   std::string& error, std::vector<std::string>* keyErrors = nullptr);

} // namespace sdk
