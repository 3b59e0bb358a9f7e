/*
 * Enters the marker type in the type registry under its name, with no fields.
 */
#include "game/weapons/position.h"

#include "engine/reflect/type_registry.h"

namespace game {

void Position::Register(engine::TypeRegistry& registry) {
    registry.Component<Position>("Position");
}

} // namespace game
