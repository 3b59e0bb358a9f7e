// Animator: the animation-controller flag. While enabled it loops its clip on its object;
// disabled (or its object deactivated), the pose freezes where it is and resumes from there.
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_state.h"
#include "engine/core/component.h"
#include "engine/core/report_once.h"

#include <memory>

namespace engine {

class TypeRegistry;

/// Loops one clip for as long as it is enabled.
class Animator : public Behaviour {
public:
    /// The looping clip (played looping whatever its own loop flag says).
    std::shared_ptr<const AnimationClip> clip;

    /// True while enabled, active, and playing a clip.
    bool IsPlaying() const { return isActiveAndEnabled() && state_.playing; }
    /// Seconds into the current pass of the clip.
    float playbackTime() const;

    /// Starts the clip from its start the first time, and again whenever `clip` is changed.
    void Update() override;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& registry);

private:
    AnimationState state_;
    ReportOnce reportedNoSystem_;
};

} // namespace engine
