/*
 * Turns radius, height and direction into a capsule's shape key under the object's scale. Setters
 * store values unchecked; MakeShape copes with negative lengths and unknown directions.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/physics/physics_domains.h"
#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkDirty();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    MarkDirty();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    MarkDirty();
}

ShapeKey CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    // Must stay within 0..2, as it indexes the scale below.
    const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    const glm::vec3 s = glm::abs(scale);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::abs(radius_) * across;
    const float halfLength = std::abs(height_) * s[axis] * 0.5f;
    // Half the straight part, caps excluded: radius 0.5 and height 2 along Y at scale (1, 2, 3)
    // give r = 1.5 and 2 - 1.5 = 0.5. Too short a height gives 0, leaving a sphere.
    return {ShapeKind::Capsule, axis, {r, std::max(0.0f, halfLength - r), 0.0f}};
}

void CapsuleCollider::Register(TypeRegistry& r) {
    r.Component<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius,
                  &physics_domains::Length, physics_domains::kLength)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight,
                  &physics_domains::Length, physics_domains::kLength)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

} // namespace engine
