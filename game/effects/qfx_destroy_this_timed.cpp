/*
 * Hands the object to the world's delayed destruction on its first frame, so the component needs
 * no timer or Update of its own.
 */
#include "game/effects/qfx_destroy_this_timed.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void QFX_destroyThisTimed::Start() {
    if (engine::World* w = &world())
        w->Destroy(&gameObject(), destroyTime);
}

void QFX_destroyThisTimed::Register(engine::TypeRegistry& r) {
    r.Component<QFX_destroyThisTimed>("QFX_destroyThisTimed")
        .Field("destroyTime", &QFX_destroyThisTimed::destroyTime);
}

} // namespace game
