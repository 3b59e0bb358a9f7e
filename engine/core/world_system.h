// WorldSystem: a subsystem (physics, sequences, animation, UI, audio, scenes) that the world
// calls at fixed points of each frame.
#pragma once

namespace engine {

class World;

/// Frame hooks of one subsystem; each is called once per frame (fixed steps: once per step) in
/// the order the systems were added.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// First of the frame: pointer and touches reach the UI.
    virtual void OnInput(World&) {}
    /// One fixed physics step of `step` scaled seconds.
    virtual void OnFixedStep(World&, float /*step*/) {}
    /// After every Update: due sequences and scheduled calls. Behaviours' LateUpdate follows.
    virtual void OnAfterUpdate(World&) {}
    /// Animation sampling.
    virtual void OnAnimate(World&) {}
    /// After destruction at the end of the frame: scene swaps.
    virtual void OnEndOfFrame(World&) {}
    /// Last: rendering and audio.
    virtual void OnPresent(World&) {}
};

} // namespace engine
