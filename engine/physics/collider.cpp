/*
 * Ties a collider's enabled life to the physics world: enabling adds it, disabling or destroying
 * removes it. Setters only mark it dirty, so several changes between steps share one rebuild.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_domains.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_registry.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Null unless registered, so a collider that was never enabled skips this.
    if (physics_)
        physics_->RemoveCollider(*this);
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    MarkDirty();
}

void Collider::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    MarkDirty();
}

// Walks from the own object to the root; a disabled body is passed over, so an enabled one further
// up still counts.
Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

void Collider::OnEnable() {
    // The first collider enabled creates the physics world if none exists.
    world().GetOrAddSystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_)
        physics_->RemoveCollider(*this);
}

void Collider::Register(TypeRegistry& r) {
    r.Component<Collider>("Collider")
        .Property("center", &Collider::center, &Collider::SetCenter, &physics_domains::Extent,
                  physics_domains::kExtent)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
}

} // namespace engine
