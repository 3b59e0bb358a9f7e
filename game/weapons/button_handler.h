// ButtonHandler: the HUD fire control's press and release, and plain fire, reload, next-gun and
// previous-gun actions on the rack's current gun. It is the one owner of the trigger: whether the
// fire control is held is known here, from its presses and releases, and everything else (the
// gun's semi-automatic fire, the minigun's barrel, the ad guard) asks TriggerHeld().
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
class World;
} // namespace engine

namespace game {

class GunHandler;

/// Handlers bound to HUD controls; each finds the current gun anew.
class ButtonHandler : public engine::Behaviour {
public:
    /// Fire() on the current gun.
    void Fire();
    /// The simple reload on the current gun; the HUD controls are not touched.
    void Reload();
    /// The rack's next gun (no refill).
    void NextGun();
    /// The rack's previous gun (no refill).
    void PreviousGun();
    /// Fire control pressed: button locked, trigger pressed on the current gun, sprite
    /// "Texture/FireButtonOn".
    void OnPointerDown();
    /// Fire control released: trigger released on the current gun, sprite
    /// "Texture/FireButtonOff", button unlocked.
    void OnPointerUp();
    /// True from a press of the fire control to its release. A pointer and a key may hold it
    /// together; it is let go when the last of them lets go.
    bool TriggerHeld() const { return holds_ > 0; }
    /// The trigger of `world`: TriggerHeld() of the ButtonHandler on the active object
    /// "ButtonHandler"; false when there is none.
    static bool TriggerHeld(engine::World& world);
    /// A hold whose release cannot come any more (the handler disabled or its scene gone) ends.
    void OnDisable() override;

    /// The rack on "Gorlin" of the ambient world, found anew on every call (null and one error
    /// line when missing); the handlers themselves look it up in their own world.
    static GunHandler* GunHandle();

    static void Register(engine::TypeRegistry& registry);

private:
    int holds_ = 0; // presses not yet released
};

} // namespace game
