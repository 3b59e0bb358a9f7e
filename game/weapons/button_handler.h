// ButtonHandler: the HUD fire control's press and release (semi-automatic fire and the fire
// button's pressed look), and plain fire, reload, next-gun and previous-gun actions on the rack's
// current gun.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GunHandler;

/// Handlers bound to HUD controls; each finds the current gun anew.
class ButtonHandler : public engine::Behaviour {
public:
    /// Kept for the scenes that show it; nothing reads or writes it.
    static inline bool Firing = false;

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
    /// The rack on "Gorlin" of the ambient world, found anew on every call (null and one error
    /// line when missing); the handlers themselves look it up in their own world.
    static GunHandler* GunHandle();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
