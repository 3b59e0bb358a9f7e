// PrimaryAds: the in-process stand-in of the primary ad network — options, request
// configuration, initialisation with its adapter map (completed on a worker thread), the
// main-thread executor, banner sizes, banner views and interstitial loads.
#pragma once

#include "sdk/primary/banner.h"
#include "sdk/primary/interstitial.h"
#include "sdk/primary/primary_types.h"

#include <functional>
#include <memory>
#include <random>
#include <string>

namespace sdk {

class AdRuntime;
struct NetworkConfig;

/// The primary network of one world.
class PrimaryAds {
public:
    /// The load callback: the ad and no error on success, no ad and an error otherwise.
    using LoadDone = std::function<void(std::shared_ptr<Interstitial>, const AdError*)>;

    explicit PrimaryAds(AdRuntime& runtime);

    /// Restarts the random sequence from the configured seed.
    void Reseed();
    /// iOS only: pauses the app's clock while a full-screen ad is up.
    void SetIosAppPauseOnBackground(bool on) { iosPause_ = on; }
    bool iosAppPauseOnBackground() const { return iosPause_; }
    /// Applies to every later request.
    void SetRequestConfiguration(RequestConfiguration configuration);
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }

    /// Starts initialisation; `done` runs once, on the worker thread, after the configured
    /// latency, with every configured adapter. A second call while started does nothing but
    /// report the same status again.
    void Initialize(std::function<void(const InitStatus&)> done);
    /// True once initialisation completed.
    bool initialized() const { return initialized_; }
    /// Runs `action` on the main thread at the start of the next frame; callable from any
    /// thread.
    void RunOnMainThread(std::function<void()> action);

    /// The anchored adaptive size for the current orientation: `widthDp` points wide
    /// (AdSize::kFullWidth: the screen's width), with a height that grows with the screen's
    /// height between 32 and 90 points, as phone banners do.
    AdSize AnchoredAdaptiveBannerSize(int widthDp) const;
    /// Pixels per point on this screen (its short side is taken as 360 points, at least 1).
    float Density() const;

    /// A new banner view; nothing is shown until it has loaded.
    std::shared_ptr<Banner> CreateBanner(std::string unitId, AdSize size, AdPosition position);
    /// Loads an interstitial; `done` runs on the main thread after the configured latency.
    void LoadInterstitial(std::string unitId, const AdRequest& request, LoadDone done);

    /// The configuration of this network.
    const NetworkConfig& config() const;
    /// The runtime both networks share.
    AdRuntime& runtime() { return runtime_; }
    /// Number of loads started (banner and interstitial) and of banners created.
    int loadsStarted() const { return loadsStarted_; }
    int bannersCreated() const { return bannersCreated_; }

    // Used by Banner and Interstitial.
    /// Decides one load: fills, or the error it fails with.
    std::optional<AdError> DecideLoad(std::string_view what);
    /// The banner on screen, if any.
    Banner* bannerOnScreen() const { return onScreen_.lock().get(); }
    void SetBannerOnScreen(const std::shared_ptr<Banner>& banner);
    void ClearBannerOnScreen(const Banner& banner);
    std::mt19937& sequence() { return sequence_; }
    int NextLoadTicket() { return ++loadsStarted_; }
    /// Logs one request line: what, for which unit, personalised or not.
    void LogRequest(std::string_view what, const std::string& unitId);

private:
    AdRuntime& runtime_;
    bool iosPause_ = false;
    RequestConfiguration requestConfiguration_;
    bool initStarted_ = false;
    bool initialized_ = false;
    std::mt19937 sequence_;
    std::weak_ptr<Banner> onScreen_;
    int loadsStarted_ = 0;
    int bannersCreated_ = 0;
};

} // namespace sdk
