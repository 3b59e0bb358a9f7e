// InterstitialClock: when the last interstitial closed, on the world's unscaled clock. The one
// owner of that moment for the frequency cap (docs/ad-pacing.md): both networks' components
// report their closes here, and the pacing in the menus asks it.
#pragma once

#include <optional>

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

/// The last close of a primary or secondary interstitial, a static registry of the run.
class InterstitialClock {
public:
    /// An interstitial that was shown has closed (by its close control, the back key or its
    /// countdown). A show that failed never gets here, so it holds nothing back.
    static void NoteClosed(const engine::World& world);
    /// Unscaled seconds since the last close; none before the first.
    static std::optional<double> SecondsSinceClosed(const engine::World& world);

    static void ResetToDefaults();
    static void RegisterStatics(engine::TypeRegistry& registry);

private:
    static inline bool closed_ = false;
    static inline double lastClosed_ = 0.0; // unscaled seconds
};

} // namespace game
