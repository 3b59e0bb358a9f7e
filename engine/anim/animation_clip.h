// AnimationClip: keyframe tracks on the local pose (position, rotation, scale) of an object or
// of a named descendant, loaded from a clip file and shared by every component that plays it.
#pragma once

#include "engine/core/resource.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {

/// The local-pose property a track drives.
enum class TrackProperty { Position, Rotation, Scale };

/// One keyframed property of one object. Keys are sorted by time; values are linearly
/// interpolated (rotations slerped the short way) and held before the first and after the last.
struct AnimationTrack {
    /// Descendant path from the animated object ("Barrel/Tip"); empty for the object itself.
    std::string path;
    TrackProperty property = TrackProperty::Position;
    /// Key times in seconds, non-decreasing.
    std::vector<float> times;
    /// Position or scale keys (one per time); empty for rotation tracks.
    std::vector<glm::vec3> vectors;
    /// Rotation keys (one per time); empty for position and scale tracks.
    std::vector<glm::quat> rotations;

    /// The interpolated position or scale at `seconds`.
    glm::vec3 SampleVector(float seconds) const;
    /// The interpolated rotation at `seconds`.
    glm::quat SampleRotation(float seconds) const;
};

/// A named animation: its length, whether it loops, and its tracks. Immutable once loaded.
class AnimationClip : public Resource {
public:
    /// The name components play it by.
    std::string name;
    /// Seconds; a clip that does not loop stops playing once this much time has passed.
    float length = 0.0f;
    /// True: playback wraps at `length` and never stops by itself.
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

} // namespace engine
