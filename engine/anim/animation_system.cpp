/*
 * Steps the listed states once per animation phase and shrinks the list in the same pass. `listed`
 * mirrors membership: Track sets it and OnAnimate clears it on removal, so a clip replayed while
 * still listed is not sampled twice in a frame.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animation_state.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

void AnimationSystem::Track(const Behaviour& owner, AnimationState& state) {
    if (state.listed)
        return;
    state.listed = true;
    playing_.push_back({owner.handle(), &state});
}

void AnimationSystem::OnAnimate(World& world) {
    const float dt = world.time().deltaTime;
    const double now = world.time().time;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < playing_.size(); ++i) {
        const Entry e = playing_[i];
        Object* o = world.Resolve(e.owner);
        if (!o)
            continue; // owner destroyed; its state went with it
        AnimationState& s = *e.state;
        // The downcast holds because Track takes only a Behaviour as owner.
        const auto* owner = static_cast<const Behaviour*>(static_cast<const Component*>(o));
        // A disabled or inactive owner holds its pose: no time passes for it.
        if (s.playing) {
            if (owner->isActiveAndEnabled()) {
                s.Sample(world, now);
            } else {
                s.Freeze(dt);
            }
        }
        if (!s.playing) {
            s.listed = false;
            continue;
        }
        // Survivors slide down in order: if B of A, B, C has stopped, C moves to slot 1 and two
        // entries remain.
        playing_[kept++] = e;
    }
    playing_.resize(kept);
}

} // namespace engine
