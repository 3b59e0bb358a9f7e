// Camera: a view of the world — projection, clear settings, draw order — and the mappings
// between screen pixels and world space (which work headless too).
//
// Screen positions are pixels with the origin at the bottom left, y up, over the world's
// screen (World::screen()). The camera looks along its object's +Z with +Y up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/reflect/field_types.h"
#include "engine/ui/ui_enum_codec.h"

#include <glm/glm.hpp>

#include <array>
#include <string_view>

namespace engine {

class TypeRegistry;
class World;
struct Screen;

/// A half-line: `direction` is unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    /// The point `distance` along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// What a camera clears before it draws.
enum class CameraClear : std::uint8_t { SolidColor, DepthOnly, Nothing };
inline constexpr std::array<std::string_view, 3> kCameraClearNames{"SolidColor", "DepthOnly",
                                                                   "Nothing"};
ENGINE_UI_ENUM_CODEC(CameraClear, kCameraClearNames);

/// Draws the world from its object's pose. Active, enabled cameras draw in order of `depth`
/// (lowest first); the UI is drawn over all of them.
class Camera : public Behaviour {
public:
    /// The tag that marks the main camera.
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    /// Vertical field of view in degrees (perspective cameras).
    float fieldOfView = 60.0f;
    /// Distance to the near and far clipping planes, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Colour the view is cleared to (SolidColor cameras); sRGB.
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// What is cleared before drawing.
    CameraClear clearFlags = CameraClear::SolidColor;
    /// Draw order among cameras: lower first, so higher depths draw on top.
    float depth = 0.0f;
    /// True for a parallel projection `orthographicSize` half-heights tall.
    bool orthographic = false;
    /// Half the view's height in world units (orthographic cameras).
    float orthographicSize = 5.0f;
    /// The narrowest screen shape (width / height) that keeps the whole view across: on a
    /// narrower screen (a 4:3 tablet for a 16:9 scene) the view widens upwards and downwards
    /// instead of losing its sides. 0 keeps the vertical view fixed on every screen.
    float minAspect = 0.0f;

    /// The first active, enabled camera tagged "MainCamera" in `world`, or null.
    static Camera* main(World& world);

    /// Projection matrix for a screen of `width`×`height` pixels (GL clip space, depth -1..1).
    glm::mat4 ProjectionMatrix(float aspect) const;
    /// World-to-view matrix (view space: +X right, +Y up, +Z forward).
    glm::mat4 WorldToCameraMatrix() const;

    /// The ray from the camera through screen point `screenPos` (pixels) on `screen`; it starts
    /// on the near plane.
    Ray ScreenPointToRay(glm::vec2 screenPos, const Screen& screen) const;
    /// Same on the current world's screen.
    Ray ScreenPointToRay(glm::vec2 screenPos) const;
    /// Screen pixels of world point `p` (x, y) and its distance in front of the camera (z,
    /// world units; negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& p, const Screen& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& p) const;
    /// The world point at screen pixels (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint, const Screen& screen) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
