/*
 * Drifts an object at a constant velocity, scaled by frame time so that the speed does not depend
 * on the frame rate.
 */
#include "game/effects/qfx_move_this.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void QFX_moveThis::Update() {
    engine::World& w = world();
    const glm::vec3 d =
        glm::vec3(translationSpeedX, translationSpeedY, translationSpeedZ) * w.time().deltaTime;
    // With local set, turning the object also turns its path; otherwise the path keeps its world
    // direction.
    transform().Translate(d, local ? engine::Space::Self : engine::Space::World);
}

void QFX_moveThis::Register(engine::TypeRegistry& r) {
    r.Component<QFX_moveThis>("QFX_moveThis")
        .Field("translationSpeedX", &QFX_moveThis::translationSpeedX)
        .Field("translationSpeedY", &QFX_moveThis::translationSpeedY)
        .Field("translationSpeedZ", &QFX_moveThis::translationSpeedZ)
        .Field("local", &QFX_moveThis::local);
}

} // namespace game
