/*
 * Plays named animation clips on an object, one at a time. Each clip gets one state, found through
 * a name index that is refreshed from `clips` and `clip` when a clip is played or measured.
 * Starting a clip stops the other states, starts its own at the world's current time and hands it
 * to the world's AnimationSystem. The playing queries read the same states against the world
 * clock.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace engine {

Animation::Animation() = default;
Animation::~Animation() = default;

// `clips` is a plain field (scene files and game code assign it), so the name index is brought
// up to date lazily: a pointer comparison per call, rebuilt only when the list changed.
void Animation::SyncClips() const {
    // Comparing pointers as well as sizes catches a clip replaced in place.
    bool same = synced_.size() == clips.size();
    for (std::size_t i = 0; same && i < clips.size(); ++i)
        same = synced_[i] == clips[i].get();
    if (same)
        return;
    // Only the comparison list is cleared. States are never erased, so the positions held in
    // byName_ stay valid, and a clip taken out of the list keeps its state.
    synced_.clear();
    for (const auto& c : clips) {
        // Null entries are recorded too, or the sizes would differ and every call would rebuild;
        // they just get no state.
        synced_.push_back(c.get());
        if (c)
            StateFor(c);
    }
}

// Finds or creates the state for a clip, which must not be null. Names are unique here: of two
// clips with the same name, the last one passed in takes the state.
AnimationState& Animation::StateFor(const std::shared_ptr<const AnimationClip>& c) const {
    if (auto it = byName_.find(c->name); it != byName_.end()) {
        AnimationState& s = *states_[it->second];
        if (s.clip != c) {
            // Another clip of the same name replaces it; the old one's bindings are stale.
            s.playing = false;
            s.clip = c;
        }
        return s;
    }
    auto s = std::make_unique<AnimationState>();
    s->clip = c;
    byName_.emplace(c->name, static_cast<std::uint32_t>(states_.size()));
    // States are held by pointer, so references to them survive the growth of this vector.
    states_.push_back(std::move(s));
    return *states_.back();
}

AnimationState* Animation::FindState(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : states_[it->second].get();
}

bool Animation::PlayState(AnimationState& state) {
    auto* system = world().GetSystem<AnimationSystem>();
    // Returns before any state is touched, so a failed play does not stop the current clip.
    if (!system) {
        reportedNoSystem_.Error(0,
                                "Animation on \"{}\": the world has no AnimationSystem — add "
                                "one with world.AddSystem<AnimationSystem>()",
                                gameObject().name());
        return false;
    }
    for (auto& other : states_)
        if (other.get() != &state)
            other->playing = false;
    // Taken from the clip again at each play, so a loop flag changed on the state lasts only until
    // then.
    state.loop = state.clip->loop;
    state.Start(gameObject(), "Animation", world().time().time);
    system->Track(*this, state);
    return true;
}

bool Animation::Play() {
    if (!clip) {
        Log::Error("Animation on \"{}\": Play() without a default clip — set its clip",
                   gameObject().name());
        return false;
    }
    SyncClips();
    return PlayState(StateFor(clip));
}

bool Animation::Play(std::string_view name) {
    SyncClips();
    // The default clip need not be in `clips`. Coming after the sync, it wins a shared name: with
    // "Fire" in both, the default one plays.
    if (clip)
        StateFor(clip);
    AnimationState* s = FindState(name);
    if (!s) {
        Log::Error("Animation on \"{}\": no clip named \"{}\" — is it in its clips?",
                   gameObject().name(), name);
        return false;
    }
    return PlayState(*s);
}

// The form of Play registered for calls by name, where an empty string means the default clip.
void Animation::PlayNamed(std::string name) {
    if (name.empty()) {
        Play();
    } else {
        Play(std::string_view(name));
    }
}

void Animation::Stop() {
    for (auto& s : states_)
        s->playing = false;
}

bool Animation::IsPlaying() const {
    const double now = world().time().time;
    for (const auto& s : states_)
        if (s->IsPlayingAt(now))
            return true;
    return false;
}

// No sync is needed: a clip without a state has never been started, so the answer is false.
bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = FindState(name);
    return s && s->IsPlayingAt(world().time().time);
}

float Animation::Length(std::string_view name) const {
    // A length may be asked for before anything has played, so the index is refreshed here too.
    SyncClips();
    if (clip)
        StateFor(clip);
    const AnimationState* s = FindState(name);
    if (!s) {
        Log::Error("Animation on \"{}\": no clip named \"{}\" to measure — is it in its clips?",
                   gameObject().name(), name);
        return 0.0f;
    }
    return s->clip->length;
}

void Animation::Start() {
    // The clip is checked first because Play() logs an error without one.
    if (playAutomatically && clip)
        Play();
}

void Animation::OnDisable() {
    Stop();
}

void Animation::Register(TypeRegistry& r) {
    r.Component<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Method("Play", &Animation::PlayNamed)
        .Method("Stop", &Animation::Stop);
}

} // namespace engine
