// Animation sampling cost: many objects each playing a looping three-track clip, one frame.
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::shared_ptr<engine::AnimationClip> ThreeTrackClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Idle";
    clip->length = 1.0f;
    clip->loop = true;
    for (auto property : {engine::TrackProperty::Position, engine::TrackProperty::Rotation,
                          engine::TrackProperty::Scale}) {
        engine::AnimationTrack t;
        t.property = property;
        t.times = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        for (float k : t.times) {
            if (property == engine::TrackProperty::Rotation) {
                t.rotations.push_back(engine::EulerToQuat({0, k * 90.0f, 0}));
            } else {
                t.vectors.push_back(glm::vec3(1.0f + k));
            }
        }
        clip->tracks.push_back(std::move(t));
    }
    return clip;
}

// Time of one AnimationSystem pass over `range(0)` playing objects (a whole frame with nothing
// else in the world).
void BM_AnimationFrame(benchmark::State& state) {
    engine::World world;
    engine::CurrentWorldScope scope(world);
    world.AddSystem<engine::AnimationSystem>();
    auto clip = ThreeTrackClip();
    for (int i = 0; i < state.range(0); ++i) {
        auto& anim = world.CreateObject("Gun").AddComponent<engine::Animation>();
        anim.clip = clip;
    }
    world.Step(1.0f / 60.0f);
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationFrame)->Arg(17)->Arg(1000);

} // namespace
