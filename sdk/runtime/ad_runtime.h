// AdRuntime: what both stand-in networks share — the clock and pending work, the worker
// thread, the main-thread queue, the screen presenter, the configuration and the consent.
#pragma once

#include "sdk/base/ads_config.h"
#include "sdk/base/timed_calls.h"
#include "sdk/base/worker.h"
#include "sdk/presentation/ad_presenter.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>

namespace engine {
class World;
class MainThreadQueue;
} // namespace engine

namespace sdk {

/// The preferences key of the player's offline setting (1: on); read at start-up, written by the
/// settings' Offline control.
inline constexpr std::string_view kOfflinePreferenceKey = "Offline";

/// Shared by the two networks of one world; lives in AdServices.
class AdRuntime {
public:
    AdRuntime(engine::World& world, AdsConfig config);

    /// The configuration in use.
    const AdsConfig& config() const { return config_; }
    /// Replaces the configuration (and the offline switch with its "offline").
    void Reconfigure(AdsConfig config) {
        config_ = std::move(config);
        offline_ = config_.offline;
    }
    /// True while every load fails with a network error.
    bool offline() const { return offline_; }
    void SetOffline(bool on) { offline_ = on; }
    /// Answers whether ads may be personalised; by default the world's consent module (the
    /// stored answer; without a module, never). Null: requests are non-personalised.
    void SetConsentSource(std::function<bool()> personalised) {
        personalised_ = std::move(personalised);
    }
    /// True when the stored consent allows personalised ads.
    bool Personalised() const { return personalised_ && personalised_(); }

    /// Pending work of both networks.
    TimedCalls& calls() { return calls_; }
    /// The thread off-main callbacks run on.
    Worker& worker() { return worker_; }
    /// The engine's queue of work handed to the main thread (drained at each frame's start).
    engine::MainThreadQueue& mainThread();
    /// What is shown on the screen.
    AdPresenter& presenter() { return presenter_; }
    /// The world the networks serve.
    engine::World& world() { return world_; }

    /// A draw in [0, 1) from `network`'s own sequence.
    double Draw(std::mt19937& sequence) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(sequence);
    }
    /// The house ad to show next (round robin from a seeded start).
    const HouseAd& NextHouseAd();
    /// A response id unique within the run ("stand-in-7").
    std::string NextResponseId();

    /// One frame: due work, then the presenter.
    void Step();

private:
    engine::World& world_;
    AdsConfig config_;
    bool offline_ = false;
    std::function<bool()> personalised_;
    TimedCalls calls_;
    Worker worker_;
    AdPresenter presenter_;
    std::size_t nextHouseAd_ = 0;
    std::uint64_t nextResponse_ = 0;
};

} // namespace sdk
