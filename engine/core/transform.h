// Transform: local pose of a scene object and its derived world pose.
//
// Axes: +Y up, +Z forward, +X right (left-handed, as scenes are authored). Euler angles are in
// degrees and turn Z first, then X, then Y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {

class SceneObject;

/// Reference frame for Translate and Rotate.
enum class Space { Self, World };

/// Rotation from Euler degrees (Z, then X, then Y).
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Euler degrees in [0, 360) for a rotation (the inverse of EulerToQuat).
glm::vec3 QuatToEuler(const glm::quat& rotation);

/// The pose of one scene object. Owned by its SceneObject.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    /// The object this transform belongs to.
    SceneObject& gameObject() const { return *owner_; }
    /// The parent's transform, or null for a root.
    Transform* parent() const;

    /// Position relative to the parent.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    /// Rotation relative to the parent.
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    /// Scale relative to the parent.
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    /// Local rotation as Euler degrees.
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    /// World position.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    /// World rotation as Euler degrees.
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    /// World scale, ignoring shear.
    glm::vec3 lossyScale() const;
    /// Sets position and rotation in world space at once.
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// Unit +Z, +Y and +X of this object in world space.
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    /// Local-to-world matrix.
    glm::mat4 localToWorldMatrix() const;
    /// A point from local to world space.
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    /// A point from world to local space.
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// A direction from local to world space (rotation only).
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    /// A direction from world to local space (rotation only).
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;

    /// Moves by `delta`, in own axes (Self) or world axes.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    /// Turns by Euler degrees, about own axes (Self) or world axes.
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns by `degrees` about `axis`, in own or world axes.
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    /// Turns so +Z points at `target` with +Y as close to `worldUp` as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    /// Re-parents the owner; `keepWorldPose` keeps where it stands in the world.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    /// Number of direct children.
    int childCount() const;
    /// Direct child at `index`, or null when out of range.
    Transform* GetChild(int index) const;
    /// The first direct child with this name, or null.
    Transform* FindChild(std::string_view name) const;
    /// Position among the parent's children (or among the roots).
    int GetSiblingIndex() const;

private:
    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

} // namespace engine
