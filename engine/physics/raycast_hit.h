// RaycastHit: the result of a physics ray cast.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

/// The closest (or one) collider a ray met. Pointers are valid until the end of the frame.
struct RaycastHit {
    /// World point where the ray meets the collider's surface.
    glm::vec3 point{0.0f};
    /// World unit surface normal at `point`.
    glm::vec3 normal{0.0f};
    /// Distance from the ray's origin to `point` (world units).
    float distance = 0.0f;
    /// The collider hit.
    Collider* collider = nullptr;
    /// The body that collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The body's object's transform, or the collider's own for a static collider.
    Transform* transform = nullptr;

    /// The object of `transform` (null when nothing was hit).
    SceneObject* gameObject() const;
};

} // namespace engine
