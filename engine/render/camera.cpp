/*
 * Finds a world's main camera and converts between world space and screen pixels.
 * WorldToScreenPoint takes a point through WorldToCameraMatrix and ProjectionMatrix;
 * ScreenToWorldPoint goes back by dividing out the projection's scales and applying the object's
 * pose, and ScreenPointToRay builds on that. Matrices are not cached: they are made from the
 * transform and the public fields on each call, so a changed field counts at once. The overloads
 * without a Screen use the camera's own world.
 */
#include "engine/render/camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A screen with no height counts as square, which avoids a division by zero.
float Aspect(const Screen& s) {
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

} // namespace

Camera* Camera::main(World& world) {
    SceneObject* first = world.FindWithTag(kMainCameraTag);
    if (!first)
        return nullptr;
    if (Camera* c = first->GetComponent<Camera>(); c && c->enabled())
        return c;
    // The first tagged object has no enabled camera (one switched off for a while, as a shot's
    // replay does every frame): look further, without building a list.
    SceneObject* next = world.FindWithTagWhere(kMainCameraTag, [](const SceneObject& o) {
        const Camera* c = o.GetComponent<Camera>();
        return c && c->enabled();
    });
    return next ? next->GetComponent<Camera>() : nullptr;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Near stays above zero, and a far plane at or before it is pushed just beyond, since equal
    // planes would make the depth terms divide by zero.
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    const float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    aspect = std::max(aspect, 1e-4f);
    // How much taller the view grows so that a narrow screen still shows minAspect's width.
    const float widen = minAspect > aspect ? minAspect / aspect : 1.0f;
    if (orthographic) {
        // With size 5 and minAspect 16/9 on a 4:3 screen, widen is 1.333, h 6.67 and w 8.89: the
        // same w that a 16:9 screen gets.
        const float h = orthographicSize * widen, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
    }
    const float half = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
    // The view's height at a distance follows the tangent of the half angle, so the tangent is
    // scaled, not the angle: 60 degrees widened by 1.333 becomes about 75.2.
    const float fov = std::min(2.0f * std::atan(std::tan(half) * widen), glm::radians(179.0f));
    return glm::perspectiveLH_NO(fov, aspect, nearZ, farZ);
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale does not belong in a view: build it from position and rotation only.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPos, const Screen& screen) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({screenPos, nearClipPlane}, screen);
    if (orthographic)
        return {nearPoint, transform().forward()};
    const glm::vec3 from = transform().position();
    glm::vec3 dir = nearPoint - from;
    const float len = glm::length(dir);
    // A nearClipPlane of 0 puts nearPoint on the camera itself, leaving no direction to normalise,
    // so forward stands in.
    return {nearPoint, len > 0.0f ? dir / len : transform().forward()};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPos) const {
    return ScreenPointToRay(screenPos, world().screen());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p, const Screen& screen) const {
    const glm::vec4 view = WorldToCameraMatrix() * glm::vec4(p, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(Aspect(screen)) * view;
    // In perspective clip.w is the view depth, so a point level with the camera has no screen
    // position. Behind the camera w is negative and x and y come out mirrored; check the sign of z
    // before using them.
    if (std::abs(clip.w) < 1e-12f)
        return {0.0f, 0.0f, view.z};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(screen.width),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(screen.height), view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p) const {
    return WorldToScreenPoint(p, world().screen());
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& sp, const Screen& screen) const {
    const float w = static_cast<float>(std::max(screen.width, 1));
    const float h = static_cast<float>(std::max(screen.height, 1));
    const glm::vec2 ndc{sp.x / w * 2.0f - 1.0f, sp.y / h * 2.0f - 1.0f};
    // Position in view space at view depth z: undo the projection's x and y scaling.
    const glm::mat4 proj = ProjectionMatrix(w / h);
    glm::vec3 view;
    if (orthographic) {
        view = {(ndc.x - proj[3][0]) / proj[0][0], (ndc.y - proj[3][1]) / proj[1][1], sp.z};
    } else {
        // The perspective divide shrank x and y by depth, so depth multiplies back in; the
        // orthographic branch has no such factor.
        view = {ndc.x * sp.z / proj[0][0], ndc.y * sp.z / proj[1][1], sp.z};
    }
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
    return ScreenToWorldPoint(screenPoint, world().screen());
}

// The defaults are captured from a fresh Camera when the temporary builder dies at the end of this
// statement, after the last Field call.
void Camera::Register(TypeRegistry& r) {
    r.Component<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("minAspect", &Camera::minAspect)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearColor", &Camera::clearColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize);
}

} // namespace engine
