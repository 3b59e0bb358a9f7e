// Effect behaviours per frame: 100 live effect objects (movers, tint faders, finished
// generators, timed destroyers waiting) in a world with no systems, so only the behaviours'
// own work is measured.
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/qfx_destroy_this_timed.h"
#include "game/effects/qfx_material_alpha_fader.h"
#include "game/effects/qfx_move_this.h"
#include "game/effects/qfx_prefab_generator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_EffectObjectsFrame(benchmark::State& state) {
    engine::World world;
    engine::CurrentWorldScope scope(world);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = world.CreateObject("Effect" + std::to_string(i));
        o.AddComponent<engine::MeshRenderer>();
        o.AddComponent<game::QFX_moveThis>();
        auto& fader = o.AddComponent<game::QFX_materialAlphaFader>();
        fader.fadeSpeed = 0.25f;
        o.AddComponent<game::QFX_destroyThisTimed>().destroyTime = 1e9f;
        // No templates and a huge interval: it gathers time and never spawns.
        o.AddComponent<game::QFX_prefabGenerator>().overThisTime = 1e9f;
    }
    world.Step(1.0f / 60.0f); // first frames: Start hooks
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.counters["behaviours"] = static_cast<double>(world.behaviourCount());
}
BENCHMARK(BM_EffectObjectsFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
