// AnimationSystem: steps every playing clip in the world's animation phase (after Update and
// the due sequences), on scaled time.
#pragma once

#include "engine/core/object.h"
#include "engine/core/world_system.h"

#include <cstddef>
#include <vector>

namespace engine {

class AnimationState;
class Behaviour;

/// Keeps the playing animation states in one flat list and samples them once per frame.
class AnimationSystem final : public WorldSystem {
public:
    /// Adds `state` (owned by `owner`) to the list unless it is already there; called by Play.
    /// The state stays listed until it stops or its owner is destroyed.
    void Track(const Behaviour& owner, AnimationState& state);
    /// Number of states in the list (playing, or stopped since the last animation phase).
    std::size_t listedCount() const { return playing_.size(); }

    /// Advances and samples each listed state whose owner is enabled and active; drops the ones
    /// that stopped or whose owner is gone.
    void OnAnimate(World& world) override;

private:
    struct Entry {
        Handle owner;
        AnimationState* state; // lives as long as its owner; read only after the owner resolves
    };
    std::vector<Entry> playing_;
};

} // namespace engine
