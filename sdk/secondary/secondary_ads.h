// SecondaryAds: the in-process stand-in of the secondary ad network — placements loaded and
// shown by id, every outcome told to a listener on the main thread on a later frame.
#pragma once

#include "sdk/secondary/secondary_types.h"

#include "engine/core/object.h"

#include <random>
#include <string>
#include <unordered_map>

namespace sdk {

class AdRuntime;
struct NetworkConfig;

/// A listener held weakly: a listener that is a scene component is looked up by its handle
/// when called, so one destroyed meanwhile is skipped; any other is called directly.
template <typename Listener>
class ListenerRef {
public:
    ListenerRef() = default;
    explicit ListenerRef(Listener* listener);
    /// The listener, or null when it is gone.
    Listener* get() const;

private:
    Listener* raw_ = nullptr;
    engine::Handle handle_{};
    bool isObject_ = false;
};

/// The secondary network of one world. Every call is made on the main thread.
class SecondaryAds {
public:
    explicit SecondaryAds(AdRuntime& runtime);

    /// Restarts the random sequence from the configured seed.
    void Reseed();
    /// True once initialisation completed in this run.
    bool IsInitialized() const { return initialized_; }
    /// False where the network cannot run (the configured build says so).
    bool IsSupported() const { return supported_; }
    void SetSupported(bool on) { supported_ = on; }
    /// Starts initialisation with `gameId`; `listener` later hears exactly one of complete or
    /// failed. An empty game id fails with InvalidArgument.
    void Initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener);
    /// Loads `placementId`; `listener` later hears loaded or failed to load.
    void Load(const std::string& placementId, SecondaryLoadListener* listener);
    /// Shows a loaded `placementId`; `listener` later hears show start then complete, or show
    /// failure; show click when the player taps the ad.
    void Show(const std::string& placementId, SecondaryShowListener* listener);

    /// The game id and test mode given to Initialize.
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    /// True when `placementId` has an ad loaded and not yet shown.
    bool IsLoaded(const std::string& placementId) const;
    /// Number of loads started.
    int loadsStarted() const { return loadsStarted_; }

    /// Placement ids the network serves, and which of them are rewarded.
    static constexpr const char* kRewardedSuffix = "Rewarded";

private:
    const NetworkConfig& config() const;
    double LatencyOf(const std::string& placementId) const;

    AdRuntime& runtime_;
    std::mt19937 sequence_;
    bool supported_ = true;
    bool initStarted_ = false;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::unordered_map<std::string, bool> loaded_;
    int loadsStarted_ = 0;
};

} // namespace sdk
