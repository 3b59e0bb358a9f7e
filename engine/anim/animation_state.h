// AnimationState: one clip's playback on one object (start time, flags, and the transforms its
// tracks drive, resolved at Play). Owned by an Animation or Animator; stepped by the
// AnimationSystem.
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"
#include "engine/core/report_once.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class World;

/// A track with the object it drives.
struct AnimationBinding {
    /// The driven object; a destroyed one is skipped.
    Handle target;
    /// Index into the clip's tracks.
    std::uint32_t track = 0;
};

/// The playback of one clip by one component, on the world's scaled clock.
class AnimationState {
public:
    std::shared_ptr<const AnimationClip> clip;
    /// Set by Play; cleared by Stop, or by the system once a non-looping clip has ended.
    bool playing = false;
    /// Wraps at the clip's length instead of ending.
    bool loop = false;
    /// True while the AnimationSystem holds this state in its list.
    bool listed = false;

    /// Resolves each track's target under `root` and starts at time 0 at scaled time `now`. A
    /// missing descendant is logged once per state (`who` names the component) and skipped.
    void Start(SceneObject& root, std::string_view who, double now);
    /// Scaled seconds played at scaled time `now` (frozen time excluded).
    double Elapsed(double now) const { return now - startTime_; }
    /// True while playing and, unless looping, `now` is short of the clip's end.
    bool IsPlayingAt(double now) const;
    /// Keeps the elapsed time still while the owner is disabled: `dt` scaled seconds pass
    /// without it.
    void Freeze(float dt) { startTime_ += dt; }
    /// Writes the pose at scaled time `now`; a non-looping clip that has reached its length is
    /// sampled there and stops. False once it has stopped.
    bool Sample(World& world, double now);

private:
    std::vector<AnimationBinding> bindings_;
    double startTime_ = 0.0;
    ReportOnce reportedMissing_; // a missing track target, once
};

} // namespace engine
