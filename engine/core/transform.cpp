/*
 * Stores only a local pose and derives world values on each call by recursing through the parents,
 * so a moved parent shows at once in its descendants. World setters convert into the parent's
 * space and write the local fields, which means the parent must already be placed when they run.
 * Hierarchy calls go to the owning SceneObject, which holds the tree.
 */
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above; snapping to 0
    // keeps the result below 360.
    if (d >= 360.0f - 1e-4f)
        d = 0.0f;
    return d;
}

} // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. QuatToEuler's matrix terms hold for this order only, so
    // change both together.
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
    // For R = Ry * Rx * Rz: m[row][col] with m12 = -sin x, m02/m22 give y, m10/m11 give z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the sine just past 1, where asin returns NaN.
    const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Within about 0.26 degrees of x = ±90, Y and Z turn about the same axis and the usual terms
    // vanish. Z then stays 0 and Y takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& pos) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& pos, const glm::quat& q) {
    SetPosition(pos);
    SetRotation(q);
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies per axis and ignores rotation: under a parent scaled (2, 1, 1), a child turned 90
    // degrees about Z still reports (2, 1, 1), though its own Y is the stretched axis.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self rotates the delta but does not scale it, so (0, 0, 1) moves one world unit even under a
    // scaled parent.
    const glm::vec3 worldDelta = space == Space::Self ? TransformDirection(delta) : delta;
    SetPosition(position() + worldDelta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat turn = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    if (glm::length(axis) < 1e-8f)
        return;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-8f)
        return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    // The view is parallel to worldUp, so +Z stands in: looking straight up gives right = -X and
    // up = +Z.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(glm::vec3(0, 0, 1), f);
    // Reached when +Z is parallel to the view as well.
    if (glm::length(r) < 1e-6f)
        r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    owner_->SetParent(newParent ? &newParent->gameObject() : nullptr, keepWorldPose);
}

int Transform::childCount() const {
    return owner_->childCount();
}

Transform* Transform::GetChild(int index) const {
    SceneObject* c = owner_->GetChild(index);
    return c ? &c->transform() : nullptr;
}

// Compares whole names, so a '/' is not a path separator here as it is in
// SceneObject::FindDescendant.
Transform* Transform::FindChild(std::string_view name) const {
    for (int i = 0; i < owner_->childCount(); ++i) {
        SceneObject* c = owner_->GetChild(i);
        if (c->name() == name)
            return &c->transform();
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    return owner_->GetSiblingIndex();
}

} // namespace engine
