// What the parts of the physics world share (private to engine/physics): the pose walk, the
// tags Bullet objects carry, filter bits and the tuning constants.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <utility>

class btCollisionObject;

namespace engine {

class SceneObject;

/// A scene object's world pose as the physics sees it.
struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::uint64_t ancestry = 0; // hash of the parent chain, to notice re-parenting
};

namespace physics_detail {

// userIndex of a Bullet object says what its userPointer is.
constexpr int kIsBody = 1;
constexpr int kIsCollider = 2;

// Filter bits: groups 0..14 for bodies, one bit for static colliders.
constexpr int kStaticBit = 1 << 15;
constexpr int kAllBodies = 0x7fff;

constexpr float kMaxRayLength = 100000.0f;
constexpr float kMinDimension = 1e-4f;
// A pair starts touching when a contact is this close (m); it stays touching while Bullet keeps
// any contact point for it, so resting bodies do not flicker in and out of contact.
constexpr float kBeginDistance = 1e-3f;
constexpr int kMaxContacts = 8;
constexpr float kRestBeforeSleep = 0.5f;
// Small bodies (casings: smallest half extent under kSmallBody) sleep sooner: they have
// stopped by friction well before (0.8 m/s, the rest threshold, is gone in 0.14 s on the
// range's floor), and a pile of them costs a third less.
constexpr float kSmallBody = 0.05f;
constexpr float kSmallRestBeforeSleep = 0.2f;

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

/// The pose of `object`, in one walk up its parents: what Transform's position(), rotation()
/// and lossyScale() each walk for. Every pose the physics compares comes from here, so
/// rounding never differs.
WorldPose PoseOf(const SceneObject& object);

/// The serial a collision object carries (its userIndex2).
std::uint32_t SerialOf(const btCollisionObject* o);

} // namespace physics_detail
} // namespace engine
