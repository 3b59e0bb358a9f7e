// Animation: plays an object's clips by name (the default `clip`, or any of `clips`), one at a
// time, on scaled time; the AnimationSystem samples them after Update.
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_state.h"
#include "engine/core/component.h"
#include "engine/core/report_once.h"
#include "engine/core/string_hash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TypeRegistry;

/// Clips by name on one object. Playing a clip stops the others; a clip that does not loop
/// stops once its length has passed and leaves the pose at its last key.
class Animation : public Behaviour {
public:
    Animation();
    ~Animation() override;

    /// The default clip: played by Play(), and on the first frame when `playAutomatically`.
    std::shared_ptr<const AnimationClip> clip;
    /// Further clips, played by their names.
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    /// Plays `clip` on the first frame.
    bool playAutomatically = true;

    /// Plays the default clip from its start, stopping the others; false (one error line) when
    /// there is no default clip or no AnimationSystem.
    bool Play();
    /// Plays the clip named `name` (from `clips`, the default clip, or one played before) from
    /// its start, stopping the others; false with one error line for an unknown name.
    bool Play(std::string_view name);
    /// Stops every clip; the pose stays where it is.
    void Stop();
    /// True while any clip plays.
    bool IsPlaying() const;
    /// True while the clip named `name` plays.
    bool IsPlaying(std::string_view name) const;
    /// Seconds of the clip named `name`; 0 with one error line when there is none.
    float Length(std::string_view name) const;
    /// Same as IsPlaying().
    bool isPlaying() const { return IsPlaying(); }
    /// Play(name) for calls by name (scene bindings, Invoke); an empty name plays the default.
    void PlayNamed(std::string name);

    /// Plays the default clip when `playAutomatically`.
    void Start() override;
    /// A disabled or deactivated Animation stops its clips (the pose stays).
    void OnDisable() override;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& registry);

private:
    // States are never removed while the component lives, so the system may hold their address.
    AnimationState& StateFor(const std::shared_ptr<const AnimationClip>& c) const;
    AnimationState* FindState(std::string_view name) const;
    void SyncClips() const;
    bool PlayState(AnimationState& state);

    mutable std::vector<std::unique_ptr<AnimationState>> states_;
    mutable std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> byName_;
    mutable std::vector<const AnimationClip*> synced_; // `clips` as last indexed
    ReportOnce reportedNoSystem_;
};

} // namespace engine
