// FireModeSelector: the owner of the fire mode (FireMode) and the fire trigger that the
// dispatcher on "ButtonHandler" runs for its mode control ("SingleSemiButton") and its fire
// control. The selector is the mode's only writer: the mode control's label displays it and the
// three Variable flags are the registry's view of it.
#pragma once

#include "engine/sequence/sequence.h"
#include "game/weapons/fire_mode.h"

#include <optional>
#include <string_view>

namespace engine {
class Behaviour;
class Text;
class World;
} // namespace engine

namespace game {

class Player;
struct WeaponRow;

/// The selector and trigger operations (the mode itself is kept in the registry's flags).
class FireModeSelector {
public:
    /// Seconds the minigun's barrel spins after a fire-trigger press.
    static constexpr float kGatlingSeconds = 0.7f;

    /// The current mode; none when no flag is set (only a scene or test can leave it so).
    static std::optional<FireMode> Mode();
    /// Sets the mode (the three Variable flags together).
    static void SetMode(FireMode mode);
    /// Sets the mode and shows its label on `label`.
    static void ShowMode(engine::Text& label, FireMode mode);
    /// The mode a gun starts in when its weapon button selects it.
    static FireMode StartMode(const WeaponRow& row);
    /// The mode after `mode` in the cycle SINGLE → SEMI → BURST → SINGLE that `gun` allows;
    /// none when it allows no other.
    static std::optional<FireMode> NextAllowed(FireMode mode, const Player& gun);

    /// Steps the label of `control` (a child of "HudPanel", its text on the child "Text") to
    /// the next mode the current gun allows and sets the mode to match. The step starts from
    /// the label shown: any other text, or no other allowed mode, changes nothing.
    static void UpdateGunAttributes(engine::World& world, std::string_view control);
    /// The fire trigger: Fire() in single mode, Burst() in burst mode, nothing in semi mode;
    /// with the minigun current, spins its barrel and starts Gatling() on `host`.
    static void Fire1(engine::Behaviour& host);
    /// Fire() on the Player of the active object tagged "Player", whatever the rack shows.
    static void FireTagged(engine::World& world);
    /// Waits kGatlingSeconds, then stops the first MinigunBarrel of `world` (a pointer: the
    /// parameters of a sequence are kept by value).
    static engine::Sequence Gatling(engine::World* world);
};

} // namespace game
