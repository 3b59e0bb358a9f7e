// PhysicsWorld: the world system that runs Bullet. Each fixed step it syncs bodies and colliders
// from the scene, applies forces and drag, steps the simulation, writes dynamic poses back and
// hands out collision-begin events.
//
// Sections: the system and settings; ray casts; registration (called by the components);
// private: sync, step, events.
#pragma once

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/physics/collision.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/shape_cache.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btSphereShape;

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
struct WorldPose;
namespace physics_detail {
class PairCap;
}

/// Whether a ray cast reports trigger colliders.
enum class TriggerHits { Ignore, Hit };

/// The physics of one world. Added by the app (or on first use by a Rigidbody or collider).
class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One fixed step of `step` scaled seconds (the world calls this).
    void OnFixedStep(World& world, float step) override;

    /// Gravity in m/s² (default (0, −9.81, 0)).
    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

    /// The closest collider along the ray within `maxDistance` (metres; infinity allowed, cut
    /// at 100 km). Colliders that contain the origin are not hit. False when nothing is hit.
    /// Poses are those of the last fixed step (call SyncTransforms first to see later moves).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit, TriggerHits triggers = TriggerHits::Ignore);
    /// Every collider along the ray, nearest first, into `hits` (cleared first); the count.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   std::vector<RaycastHit>& hits, TriggerHits triggers = TriggerHits::Ignore);
    /// Brings every body and collider in line with the scene's transforms now.
    void SyncTransforms();

    /// Fixed steps run so far.
    std::int64_t stepCount() const { return stepCount_; }
    /// Registered rigid bodies and colliders (diagnostics and tests).
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }
    /// Objects inside the Bullet world (bodies plus static and trigger colliders).
    int simulatedObjectCount() const;
    /// Pairs of moving bodies left out because one of them was in too many pairs already
    /// (physics_detail::PairCap; diagnostics and tests).
    long long refusedPairCount() const;
    /// Distinct shapes in the shape cache.
    std::size_t shapeCount() const { return shapes_.size(); }

    // --- registration, called by the components' OnEnable / OnDisable ---
    /// Starts simulating `body` (its shape is built at the next step).
    void AddBody(Rigidbody& body);
    /// Stops simulating `body` at once; its colliders turn static or join an ancestor's body.
    void RemoveBody(Rigidbody& body);
    /// Adds `collider` (placed at the next step).
    void AddCollider(Collider& collider);
    /// Removes `collider` at once.
    void RemoveCollider(Collider& collider);

private:
    struct PendingContact {
        glm::vec3 pointOnA, pointOnB, normalOnB;
    };
    struct PendingEvent {
        std::uint64_t key;
        Handle a, b;                 // the Rigidbody or static Collider of each side
        Handle colliderA, colliderB; // the colliders touched
        glm::vec3 velocityA, velocityB;
        std::array<PendingContact, 8> contacts;
        int contactCount;
    };

    void Sync(float step);
    void SyncCollider(Collider& c);
    void SyncOwnObject(Collider& c, const WorldPose& pose, bool shapeChanged);
    void SyncBody(Rigidbody& b, float step);
    void RebuildBody(Rigidbody& b);
    void SetOwner(Collider& c, Rigidbody* owner);
    Rigidbody* FindOwner(const SceneObject& object) const;
    void RemoveOwnObject(Collider& c);
    void WakeBodiesNear(const btCollisionObject& object);
    void ApplyForces(float step);
    void WriteBack();
    void CollectEvents();
    void DispatchEvents(World& world);
    void FlushReleases();
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool RayCollider(const Collider& c, const glm::vec3& o, const glm::vec3& d, float& t,
                     glm::vec3& normal) const;
    template <typename F>
    void ForEachSolid(const btCollisionObject& object, F&& visit) const;
    bool PrepareRay();
    void FillHit(RaycastHit& hit, Collider& c) const;
    int Filter(const Rigidbody* body) const;
    int Mask(const Rigidbody* body) const;
    friend struct RayCollector;

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    // First, so that it outlives the pair cache that calls it while the world is torn down.
    std::unique_ptr<physics_detail::PairCap> pairCap_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btSphereShape> emptyShape_; // stands in for a body with no colliders
    ShapeCache shapes_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<ShapeKey> releases_; // shapes freed after the bodies using them are rebuilt
    std::vector<Collider*> solids_;  // scratch for RebuildBody
    std::uint32_t bodyEpoch_ = 1;    // bumped when a body comes or goes: owners are re-found
    std::uint32_t nextSerial_ = 1;
    bool structureDirty_ = false;
    bool aabbsStale_ = false;
    std::int64_t stepCount_ = 0;

    std::vector<std::uint64_t> touching_;     // pairs in contact after the last step, sorted
    std::vector<std::uint64_t> touchingNext_; // scratch for the step being collected
    std::vector<PendingEvent> events_;
    std::unordered_map<std::uint64_t, std::size_t> eventIndex_; // pair key -> events_ index
    std::vector<PendingEvent> dispatching_;
    Collision collision_; // reused for every dispatch
};

} // namespace engine
