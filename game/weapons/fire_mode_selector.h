// FireModeSelector: the fire-mode selector and the fire trigger that the dispatcher on
// "ButtonHandler" runs for its mode control ("SingleSemiButton") and its fire controls. The
// label shown on the mode control is the selector's state; the three Variable flags follow it.
#pragma once

#include "engine/sequence/sequence.h"

#include <string_view>

namespace engine {
class Behaviour;
}

namespace game {

/// The selector and trigger operations (no state of their own).
class FireModeSelector {
public:
    /// Seconds the minigun's barrel spins after a fire-trigger press.
    static constexpr float kGatlingSeconds = 0.7f;

    /// Steps the label of `control` (a child of "HudPanel", its text on the child "Text")
    /// SINGLE → SEMI → BURST → SINGLE, skipping the modes the current gun does not allow, and
    /// sets the fire-mode flags to match. Any other label, or no other allowed mode: no change.
    static void UpdateGunAttributes(std::string_view control);
    /// The fire trigger: Fire() in single mode, Burst() in burst mode, nothing in semi mode;
    /// with the minigun current, spins its barrel and starts Gatling() on `host`.
    static void Fire1(engine::Behaviour& host);
    /// Fire() on the Player of the active object tagged "Player", whatever the rack shows.
    static void FireTagged();
    /// Waits kGatlingSeconds, then stops the first MinigunBarrel of the scene.
    static engine::Sequence Gatling();
};

} // namespace game
