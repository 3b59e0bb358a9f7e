// Rigidbody: makes an object move under gravity, forces and contacts. Its colliders, and those
// of its descendants without a body of their own, form its shape.
#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;
class TypeRegistry;

/// A simulated body. Forces are continuous: they add up until the next fixed step, act over
/// that step (0.02 s) and are then cleared. Units: kg, m, s, N, N·m, rad/s.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kg (at least 1e-7).
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear drag per second: each step velocity is scaled by max(0, 1 − drag × step).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag per second, applied like `drag`.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// True when gravity acts on the body.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    /// A kinematic body follows its transform, pushes dynamic bodies and ignores forces.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    /// Collision group 0..14. Bodies of one group collide with each other only when both
    /// allow it with `collidesWithSameGroup`; every group collides with static colliders.
    int collisionGroup() const { return collisionGroup_; }
    void SetCollisionGroup(int group);
    /// False: this body ignores other bodies of its own group (casings among casings).
    bool collidesWithSameGroup() const { return collidesWithSameGroup_; }
    void SetCollidesWithSameGroup(bool on);

    /// Linear velocity in world axes (m/s).
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    /// Angular velocity in world axes (rad/s).
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    /// Centre of mass in world space (the volume-weighted centre of its colliders).
    glm::vec3 worldCenterOfMass() const;
    /// True while the simulation has put the body to sleep.
    bool IsSleeping() const;
    /// Wakes a sleeping body.
    void WakeUp();

    /// Adds a force in world axes (N) for the next fixed step.
    void AddForce(const glm::vec3& force);
    /// Adds a force in the body's own axes (N) for the next fixed step.
    void AddRelativeForce(const glm::vec3& force);
    /// Adds a torque in world axes (N·m) for the next fixed step.
    void AddTorque(const glm::vec3& torque);
    /// Adds a torque in the body's own axes (N·m) for the next fixed step.
    void AddRelativeTorque(const glm::vec3& torque);
    /// Adds a force (N) acting at a world point: it pushes and turns about the centre of mass.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position);

    void OnEnable() override;
    void OnDisable() override;

    /// Registers "Rigidbody" with its fields.
    static void Register(TypeRegistry& r);

private:
    friend class PhysicsWorld;
    void MarkDirty() { dirty_ = true; }

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int collisionGroup_ = 0;
    bool collidesWithSameGroup_ = true;

    glm::vec3 force_{0.0f};
    glm::vec3 torque_{0.0f};
    glm::vec3 pendingVelocity_{0.0f}; // set before the body exists
    glm::vec3 pendingAngularVelocity_{0.0f};

    // Physics-world bookkeeping (valid while registered).
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t index_ = 0;
    bool dirty_ = true;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_; // colliders this body's shape is made of (and triggers)
    glm::vec3 comOffset_{0.0f};        // centre of mass from the origin, in own rotated axes
    float restBeforeSleep_ = 0.5f;     // seconds at rest before it sleeps (set on rebuild)
    glm::vec3 lastPos_{0.0f};          // object pose last written or read, to notice code moves
    glm::quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 stepVelocity_{0.0f}; // velocity before the last step (events)
    std::uint32_t serial_ = 0;
};

} // namespace engine
