/*
 * Plays one clip on one object by turning world time into clip time and writing the sampled values
 * to the bound transforms. Start must come first: it resolves track paths to handles once, so that
 * Sample needs no search by name. The two share the start time, which Sample moves forward for
 * long loops. The caller sets `clip` and `loop` beforehand.
 */
#include "engine/anim/animation_state.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

#include <cmath>

namespace engine {

namespace {

// The scheduler's tolerance, so a clip ends in the frame in which a Wait of its length resumes.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

void AnimationState::Start(SceneObject& root, std::string_view who, double now) {
    bindings_.clear(); // keeps its capacity: a replay allocates nothing
    startTime_ = now;
    playing = clip != nullptr;
    if (!clip)
        return;
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
        const std::string& path = clip->tracks[i].path;
        SceneObject* target = path.empty() ? &root : root.FindDescendant(path);
        if (!target) {
            reportedMissing_.Error(0,
                                   "{} on \"{}\": clip \"{}\" animates \"{}\", which is not a "
                                   "descendant — check the track's path",
                                   who, root.name(), clip->name, path);
            continue;
        }
        // The track's index is stored because skipped tracks make the two lists differ: if track 0
        // has no target, the first binding holds track 1.
        bindings_.push_back({target->handle(), static_cast<std::uint32_t>(i)});
    }
}

bool AnimationState::IsPlayingAt(double now) const {
    if (!playing || !clip)
        return false;
    // The same end test as in Sample, so both agree on the moment a clip is over.
    return loop || Elapsed(now) + kTimeEpsilon < clip->length;
}

bool AnimationState::Sample(World& world, double now) {
    if (!playing || !clip)
        return playing = false;
    double elapsed = Elapsed(now);
    const double length = clip->length;
    bool ended = false;
    if (loop) {
        // Keep the start within one pass, so a long loop does not lose precision.
        if (length > 0.0 && elapsed >= length) {
            // Whole passes are moved into the start time. With length 2, start 10 and now 15,
            // elapsed is 5, two passes are taken off, the start becomes 14 and elapsed 1.
            startTime_ += std::floor(elapsed / length) * length;
            elapsed = Elapsed(now);
        }
    } else if (elapsed + kTimeEpsilon >= length) {
        ended = true;
        elapsed = length;
    }
    const float t = static_cast<float>(std::clamp(elapsed, 0.0, length));
    for (const AnimationBinding& b : bindings_) {
        // The target may have been destroyed since Start, so its handle is resolved on each
        // sample.
        Object* o = world.Resolve(b.target);
        if (!o)
            continue;
        Transform& tr = static_cast<SceneObject*>(o)->transform();
        const AnimationTrack& track = clip->tracks[b.track];
        switch (track.property) {
        case TrackProperty::Position:
            tr.SetLocalPosition(track.SampleVector(t));
            break;
        case TrackProperty::Rotation:
            tr.SetLocalRotation(track.SampleRotation(t));
            break;
        case TrackProperty::Scale:
            tr.SetLocalScale(track.SampleVector(t));
            break;
        }
    }
    // Cleared only after the loop, so the final pose at `length` is written before the state
    // stops.
    if (ended)
        playing = false;
    return playing;
}

} // namespace engine
