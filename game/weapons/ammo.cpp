/*
 * Exposes the indicator list and the icon to the type registry by name.
 */
#include "game/weapons/ammo.h"

#include "engine/reflect/type_registry.h"

namespace game {

void Ammo::Register(engine::TypeRegistry& registry) {
    registry.Component<Ammo>("Ammo").Field("AmmoList", &Ammo::AmmoList).Field("icon", &Ammo::icon);
}

} // namespace game
