// Collision: what a behaviour's OnCollisionEnter receives when its object starts touching another.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    /// World position on the other collider's surface.
    glm::vec3 point{0.0f};
    /// World unit normal pointing from the other collider towards the receiver.
    glm::vec3 normal{0.0f};
};

/// A collision that began during the last fixed step, seen from one of the two objects.
/// Pointers are valid during the OnCollisionEnter call; keep handles (Ref<T>) beyond it.
struct Collision {
    /// Where the two touch (at least one, at most eight).
    std::vector<ContactPoint> contacts;
    /// The other object's collider that was touched.
    Collider* collider = nullptr;
    /// The body the other collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// Velocity of the other body minus the receiver's, before the step (m/s).
    glm::vec3 relativeVelocity{0.0f};

    /// The other object: the one holding the other body, or the collider's own for a static one.
    SceneObject& gameObject() const { return *object_; }
    /// The other object's transform.
    Transform& transform() const;

private:
    friend class PhysicsWorld;
    SceneObject* object_ = nullptr;
};

} // namespace engine
