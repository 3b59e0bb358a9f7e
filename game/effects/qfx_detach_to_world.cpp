/*
 * Moves its object to the scene root on the first frame, so the former parent's movement no longer
 * carries it.
 */
#include "game/effects/qfx_detach_to_world.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace game {

void QFX_detachToWorld::Start() {
    gameObject().SetParent(nullptr, true);
}

void QFX_detachToWorld::Register(engine::TypeRegistry& r) {
    r.Component<QFX_detachToWorld>("QFX_detachToWorld");
}

} // namespace game
