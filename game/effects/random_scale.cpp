#include "game/effects/random_scale.h"

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <algorithm>

namespace game {

void RandomScale::Start() {
    // A factor of 0 or below would make the object vanish or turn inside out.
    const float low = std::max(0.01f, std::min(minScale, maxScale));
    const float high = std::max(low, std::max(minScale, maxScale));
    const float k = low == high ? low : world().random().Range(low, high);
    transform().SetLocalScale(transform().localScale() * k);
}

void RandomScale::Register(engine::TypeRegistry& r) {
    r.Component<RandomScale>("RandomScale")
        .Field("minScale", &RandomScale::minScale)
        .Field("maxScale", &RandomScale::maxScale);
}

} // namespace game
