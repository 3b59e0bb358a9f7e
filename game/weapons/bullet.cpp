/*
 * Logs once when a bullet starts and registers a type that has no fields.
 */
#include "game/weapons/bullet.h"

#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"

namespace game {

void Bullet::Start() {
    engine::Log::Info("Called");
}

void Bullet::Register(engine::TypeRegistry& registry) {
    registry.Component<Bullet>("Bullet");
}

} // namespace game
