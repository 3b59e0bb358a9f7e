/*
 * Exposes a scope's magnification to the type registry as a named field.
 */
#include "game/weapons/scope.h"

#include "engine/reflect/type_registry.h"

namespace game {

void Scope::Register(engine::TypeRegistry& registry) {
    registry.Component<Scope>("Scope").Field("magnification", &Scope::magnification);
}

} // namespace game
