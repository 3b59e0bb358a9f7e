// The values physics settings may take in a scene file. Bullet turns a mass of 3.4e38 into a NaN
// position and a mass of -1 into a body that falls up; such values are refused at load with a
// line, and the component keeps its default.
#pragma once

#include <glm/glm.hpp>

#include <cmath>

namespace engine::physics_domains {

/// Heaviest body, kg.
inline constexpr float kMaxMass = 1.0e6f;
/// Largest drag coefficient.
inline constexpr float kMaxDrag = 1.0e6f;
/// Largest collider extent or offset, world units.
inline constexpr float kMaxExtent = 1.0e5f;

inline bool Mass(const float& m) {
    return std::isfinite(m) && m > 0.0f && m <= kMaxMass;
}
inline constexpr const char* kMass = "a mass in kg above 0 and at most 1000000";

inline bool Drag(const float& d) {
    return std::isfinite(d) && d >= 0.0f && d <= kMaxDrag;
}
inline constexpr const char* kDrag = "a drag from 0 to 1000000";

inline bool Length(const float& l) {
    return std::isfinite(l) && std::abs(l) <= kMaxExtent;
}
inline constexpr const char* kLength = "a length of at most 100000 units";

inline bool Extent(const glm::vec3& v) {
    return Length(v.x) && Length(v.y) && Length(v.z);
}
inline constexpr const char* kExtent = "three lengths of at most 100000 units each";

} // namespace engine::physics_domains
