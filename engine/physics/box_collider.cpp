/*
 * Describes a box to the physics world as half extents with the object's scale applied.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/physics_domains.h"
#include "engine/reflect/type_registry.h"

namespace engine {

void BoxCollider::SetSize(glm::vec3 size) {
    size_ = size;
    MarkDirty();
}

ShapeKey BoxCollider::MakeShape(const glm::vec3& scale) const {
    // Half edges, made positive under mirroring: size (2, 4, 6) at scale (-1, 1, 0.5) gives (1, 2,
    // 1.5).
    return {ShapeKind::Box, 1, 0.5f * glm::abs(size_ * scale)};
}

void BoxCollider::Register(TypeRegistry& r) {
    r.Component<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize, &physics_domains::Extent,
                  physics_domains::kExtent);
}

} // namespace engine
