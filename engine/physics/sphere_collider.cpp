/*
 * Describes a sphere collider to the physics as a ShapeKey made from its radius and scale.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/physics/physics_domains.h"
#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkDirty();
}

// Signs are dropped and the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5. The
// constant axis lets equal spheres compare equal.
ShapeKey SphereCollider::MakeShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    return {ShapeKind::Sphere, 1, {std::abs(radius_) * std::max({s.x, s.y, s.z}), 0.0f, 0.0f}};
}

void SphereCollider::Register(TypeRegistry& r) {
    r.Component<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius,
                  &physics_domains::Length, physics_domains::kLength);
}

} // namespace engine
