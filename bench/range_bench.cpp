// The scored range on the shipped "GamePlay" HUD. A HUD frame with no shot landing, with the
// board's scoring and the score card in place (arg 1) and with both taken out (arg 0): the two
// figures should match and "allocs/frame" be 0, since nothing of the range runs until a shot
// lands. And one scored shot: a projectile landing on the paper, the card counted and its text
// and the last shot's score redrawn ("allocs/shot").
#include "bench/alloc_counter.h"
#include "bench/content_world.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/hud/score_card_view.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/range_target.h"

#include <benchmark/benchmark.h>

namespace {

using bench::ContentWorld;

constexpr float kDt = 1.0f / 60.0f;

// The HUD shown with the sniper rifle on the rack, settled; false when the scene is not whole.
bool OpenHud(ContentWorld& content) {
    engine::Log::UseConsole(false);
    if (!content.LoadGamePlay())
        return false;
    engine::World& world = content.world;
    world.Step(kDt);
    game::GunHandler* rack = game::GunHandler::Find(world);
    if (!rack || !game::GameStatus::SetCanvasScreen(world, game::ScreenList::HUD))
        return false;
    rack->ShowGun(16);
    for (int i = 0; i < 120; ++i)
        world.Step(kDt);
    return game::RangeTarget::Find(world) != nullptr;
}

void BM_RangeHudQuietFrame(benchmark::State& state) {
    ContentWorld content;
    if (!OpenHud(content)) {
        state.SkipWithError("the GamePlay HUD did not open");
        return;
    }
    engine::World& world = content.world;
    if (state.range(0) == 0) {
        // The same HUD without the range: no scoring on the board, no card, no score.
        world.Destroy(game::RangeTarget::Find(world));
        engine::SceneObject* hud =
            game::GameStatus::GetChild(world, "Canvas", game::ScreenList::HUD);
        for (const char* part : {"ScoreCard", "ShotScore"})
            if (engine::SceneObject* o = hud ? hud->FindDescendant(part) : nullptr)
                world.Destroy(o);
        world.Step(kDt);
    }
    std::uint64_t allocs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        world.Step(kDt);
        allocs += bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    engine::Log::UseConsole(true);
}
BENCHMARK(BM_RangeHudQuietFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RangeScoredShot(benchmark::State& state) {
    ContentWorld content;
    if (!OpenHud(content)) {
        state.SkipWithError("the GamePlay HUD did not open");
        return;
    }
    engine::World& world = content.world;
    game::RangeTarget* range = game::RangeTarget::Find(world);
    engine::SceneObject* paper = range->paper.get();
    if (!paper) {
        state.SkipWithError("the board has no paper");
        return;
    }
    const glm::vec3 muzzle = paper->transform().position() + glm::vec3(-3.0f, 0.0f, 0.0f);
    const glm::vec3 onPaper = paper->transform().TransformPoint(glm::vec3(0.1f, 0.05f, 0.0f));
    // Warm the card's text to its full length before counting.
    for (int i = 0; i < 20; ++i)
        range->Land(onPaper, &range->gameObject(), muzzle, nullptr);
    std::uint64_t allocs = 0;
    std::int64_t shots = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        range->Land(onPaper, &range->gameObject(), muzzle, nullptr);
        allocs += bench::AllocationCount() - before;
        ++shots;
    }
    state.counters["allocs/shot"] = static_cast<double>(allocs) / static_cast<double>(shots);
    engine::Log::UseConsole(true);
}
BENCHMARK(BM_RangeScoredShot)->Unit(benchmark::kMicrosecond);

} // namespace
