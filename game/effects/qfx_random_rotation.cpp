/*
 * Gives an object one random turn at its start, drawing each angle evenly from a range centred on
 * zero and applying all three in a single call.
 */
#include "game/effects/qfx_random_rotation.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void QFX_randomRotation::Start() {
    engine::World& w = world();
    engine::Random& rnd = w.random();
    // Separate statements fix the draw order, since C++ leaves the evaluation order of constructor
    // arguments open.
    const float a = rnd.Range(-rotationMaxX, rotationMaxX);
    const float b = rnd.Range(-rotationMaxY, rotationMaxY);
    const float c = rnd.Range(-rotationMaxZ, rotationMaxZ);
    transform().Rotate(glm::vec3(a, b, c), engine::Space::Self);
}

void QFX_randomRotation::Register(engine::TypeRegistry& r) {
    r.Component<QFX_randomRotation>("QFX_randomRotation")
        .Field("rotationMaxX", &QFX_randomRotation::rotationMaxX)
        .Field("rotationMaxY", &QFX_randomRotation::rotationMaxY)
        .Field("rotationMaxZ", &QFX_randomRotation::rotationMaxZ);
}

} // namespace game
