// Collider: the base of the primitive colliders. A collider on the object of a Rigidbody or on
// one of its descendants is part of that body's shape; one with no Rigidbody above it is static.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/shape_cache.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
class TypeRegistry;

/// A collision primitive of a scene object (see BoxCollider, SphereCollider, CapsuleCollider).
class Collider : public Component {
public:
    // Both out of line: their inline forms would need Bullet's btCollisionObject complete.
    Collider();
    ~Collider() override;

    /// Centre of the primitive in the object's own axes (scaled with the object).
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 center);
    /// A trigger takes no part in contacts; rays skip it unless asked to hit triggers.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// The enabled Rigidbody on this object or the nearest ancestor holding one, or null.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Registers the base fields (center, isTrigger) as "Collider".
    static void Register(TypeRegistry& r);

protected:
    /// The primitive's dimensions with the object's world scale applied.
    virtual ShapeKey MakeShape(const glm::vec3& scale) const = 0;
    /// Called by setters: the shape is rebuilt before the next step.
    void MarkDirty() { dirty_ = true; }

private:
    friend class PhysicsWorld;
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;

    // Physics-world bookkeeping (valid while registered).
    PhysicsWorld* physics_ = nullptr;
    std::uint32_t index_ = 0;
    Rigidbody* owner_ = nullptr; // body whose shape includes this collider, as of the last sync
    int childIndex_ = -1;        // child of the owner's compound, or -1 when the body uses it alone
    std::uint64_t ancestry_ = 0; // hash of the parent chain, to notice re-parenting
    std::uint32_t ownerEpoch_ = 0;
    bool dirty_ = true;
    bool warned_ = false;
    ShapeKey key_{};
    btCollisionShape* shape_ = nullptr;
    glm::vec3 lastScale_{0.0f};
    // World pose of the own object, or the pose relative to the owner's object.
    glm::vec3 lastPos_{0.0f};
    glm::quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
    bool poseKnown_ = false;
    std::unique_ptr<btCollisionObject> object_; // own object when static or a trigger
    std::uint32_t serial_ = 0;
};

} // namespace engine
