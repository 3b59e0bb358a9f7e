/*
 * Forwards ray casts to the PhysicsWorld of a given or the current world, and registers the
 * physics component types. A world without physics, or no current world, counts as a miss and not
 * as a failure to handle.
 */
#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace engine {

// object_ is null until the PhysicsWorld fills it in, so this needs a Collision that was handed to
// a handler.
Transform& Collision::transform() const {
    return object_->transform();
}

SceneObject* RaycastHit::gameObject() const {
    return transform ? &transform->gameObject() : nullptr;
}

bool Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance, RaycastHit& hit) {
    // Only looks the system up; enabling a collider is what adds it.
    PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
    if (!physics) {
        // Clears the result so that a caller reusing hit does not read the previous ray's
        // collider.
        hit = {};
        return false;
    }
    return physics->Raycast(origin, direction, maxDistance, hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Physics::Raycast: no current world — call it from inside a frame");
        hit = {};
        return false;
    }
    return Raycast(*world, origin, direction, maxDistance, hit);
}

int Physics::RaycastAll(World& world, const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance, std::vector<RaycastHit>& hits) {
    PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
    if (!physics) {
        hits.clear();
        return 0;
    }
    return physics->RaycastAll(origin, direction, maxDistance, hits);
}

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("physics"))
        return;
    Rigidbody::Register(r);
    // Comes before the shapes, which name Collider as their base.
    Collider::Register(r);
    BoxCollider::Register(r);
    SphereCollider::Register(r);
    CapsuleCollider::Register(r);
}

} // namespace engine
