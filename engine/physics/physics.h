// Physics: the module's front door — ray casts against the world's PhysicsWorld, and the
// registration of the physics component types.
#pragma once

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

#include <glm/glm.hpp>

#include <limits>
#include <vector>

namespace engine {

class World;

/// Static-style front for ray casts; finds the world's PhysicsWorld.
class Physics {
public:
    /// No limit on a ray's length (cut at 100 km).
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The closest non-trigger collider along the ray in `world`; false when none (or no physics).
    static bool Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance, RaycastHit& hit);
    /// As above, in the current world.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity);
    /// Every non-trigger collider along the ray, nearest first; the count.
    static int RaycastAll(World& world, const glm::vec3& origin, const glm::vec3& direction,
                          float maxDistance, std::vector<RaycastHit>& hits);
};

/// Registers Rigidbody and the colliders; called once from RegisterEngineTypes().
void RegisterPhysicsTypes();

} // namespace engine
