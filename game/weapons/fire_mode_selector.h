// FireModeSelector: the owner of the fire mode (one FireMode for the whole run, like the
// registries) and the fire trigger that the dispatcher on "ButtonHandler" runs for its mode
// control ("SingleSemiButton") and its fire control. A step starts from the mode held here; the
// mode control's label is written from it and never read back, and the three Variable flags are
// the registry's view of it.
#pragma once

#include "engine/sequence/sequence.h"
#include "game/weapons/fire_mode.h"

#include <optional>
#include <string_view>

namespace engine {
class Behaviour;
class Text;
class TypeRegistry;
class World;
} // namespace engine

namespace game {

class Player;
struct WeaponRow;

/// The fire mode and the selector and trigger operations.
class FireModeSelector {
public:
    /// Seconds the minigun's barrel spins after a fire-trigger press.
    static constexpr float kGatlingSeconds = 0.7f;

    /// The current mode.
    static FireMode Mode() { return mode_; }
    /// Sets the mode (where no label is to be written: a HUD without its mode control).
    static void SetMode(FireMode mode) { mode_ = mode; }
    /// Sets the mode and writes its label on `label`.
    static void ShowMode(engine::Text& label, FireMode mode);
    /// The mode a gun starts in when its weapon button selects it.
    static FireMode StartMode(const WeaponRow& row);
    /// The mode after `mode` in the cycle SINGLE → SEMI → BURST → SINGLE that `gun` allows;
    /// none when it allows no other.
    static std::optional<FireMode> NextAllowed(FireMode mode, const Player& gun);

    /// Steps the mode to the next one the current gun allows and writes its label on `control`
    /// (a child of "HudPanel", its text on the child "Text"); no other allowed mode changes
    /// nothing. The step starts from the mode, whatever the label shows.
    static void UpdateGunAttributes(engine::World& world, std::string_view control);
    /// The fire trigger: Fire() in single mode, Burst() in burst mode, nothing in semi mode;
    /// with the minigun current, spins its barrel and starts Gatling() on `host`.
    static void Fire1(engine::Behaviour& host);
    /// Fire() on the Player of the active object tagged "Player", whatever the rack shows.
    static void FireTagged(engine::World& world);
    /// Waits kGatlingSeconds, then stops the first MinigunBarrel of `world` unless the trigger
    /// is held in SEMI mode, which keeps it turning (a pointer: the parameters of a sequence are
    /// kept by value).
    static engine::Sequence Gatling(engine::World* world);

    /// Shows the mode in the state dump ("FireModeSelector.Mode", its label) with its reset.
    static void RegisterStatics(engine::TypeRegistry& registry);
    /// Back to SINGLE (app start, test fixtures).
    static void ResetToDefaults() { mode_ = FireMode::Single; }

private:
    static inline FireMode mode_ = FireMode::Single;
};

} // namespace game
