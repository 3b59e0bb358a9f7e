/*
 * Turns a time into a value by finding the two keys around it and blending between them. Both
 * samplers first answer for no keys, a single key, or a time at or beyond either end, so the span
 * search runs only strictly between the first and last key. Each time needs a value at the same
 * index.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace engine {

namespace {

// Index i of the key pair [i, i+1] around `t`, with the blend factor; callers handle the ends.
struct KeySpan {
    std::size_t index;
    float blend;
};

// Needs front < t < back, or `lo` and `hi` would leave the vector. Where keys share a time the
// last one wins: times 0, 1, 1, 2 at t = 1 give index 2, blend 0.
KeySpan FindSpan(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    std::size_t hi = static_cast<std::size_t>(it - times.begin());
    std::size_t lo = hi - 1;
    float span = times[hi] - times[lo];
    float blend = span > 0.0f ? (t - times[lo]) / span : 1.0f;
    return {lo, blend};
}

} // namespace

glm::vec3 AnimationTrack::SampleVector(float seconds) const {
    if (vectors.empty())
        return glm::vec3(0.0f);
    if (vectors.size() == 1 || seconds <= times.front())
        return vectors.front();
    if (seconds >= times.back())
        return vectors.back();
    KeySpan s = FindSpan(times, seconds);
    return glm::mix(vectors[s.index], vectors[s.index + 1], s.blend);
}

glm::quat AnimationTrack::SampleRotation(float seconds) const {
    if (rotations.empty())
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (rotations.size() == 1 || seconds <= times.front())
        return rotations.front();
    if (seconds >= times.back())
        return rotations.back();
    KeySpan s = FindSpan(times, seconds);
    return glm::normalize(glm::slerp(rotations[s.index], rotations[s.index + 1], s.blend));
}

} // namespace engine
