// A frame of the shipped "GamePlay" HUD headless with the headless renderer (the draw lists are
// gathered and sorted as for GL; the GL driver is not included): idle, in the second after a
// single shot, during that shot's slow-motion replay, and looking through a sniper's scope. The
// replay frame is meant to cost no more than the frames after a shot without it; each reports
// its heap allocations per frame.
#include "bench/alloc_counter.h"
#include "bench/content_world.h"
#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/scope_view.h"
#include "game/weapons/shot_replay.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The HUD with `weapon` chosen as its weapon button chooses it, and a renderer that gathers
// every frame's draw lists.
struct HudWorld {
    bench::ContentWorld content;
    bool ok = false;

    explicit HudWorld(const char* category, const char* weapon) {
        engine::Log::UseConsole(false);
        content.world.AddSystemAs<engine::Renderer, engine::HeadlessRenderer>();
        content.world.screen() = {1920, 1080};
        if (!content.LoadGamePlay())
            return;
        Frames(2);
        // The player's road, each control's own bindings: weaponry, the category, the gun.
        for (const char* control : {"WeaponaryButton", category, weapon}) {
            engine::SceneObject* o = content.world.Find(control);
            auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
            if (!button)
                return;
            button->onClick.Invoke(*button, "onClick");
            Frames(30);
        }
        ok = game::GameStatus::CurrentScreen == "HudPanel" && Gun() != nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            content.world.Step(kFrame);
    }
    game::Player* Gun() { return game::GunHandler::CurrentPlayer(content.world); }
    // A single shot once the last one's clip is over, the gun refilled when empty.
    void Shoot() {
        game::Player* gun = Gun();
        for (int i = 0; i < 240; ++i) {
            engine::Animation* anim = gun->anim.get();
            if (!anim || !anim->IsPlaying())
                break;
            content.world.Step(kFrame);
        }
        if (gun->GetAmmo() <= 0)
            gun->UpdateChamber();
        gun->Fire();
    }
};

// Times one frame per iteration; `between` runs untimed whenever `ready` says the next frame is
// not of the kind measured.
template <typename Ready, typename Between>
void TimeFrames(benchmark::State& state, HudWorld& w, Ready ready, Between between) {
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (!ready()) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
            if (!ready()) {
                state.SkipWithError("the frame to time did not come");
                break;
            }
        }
        const std::uint64_t before = bench::AllocationCount();
        w.content.world.Step(kFrame);
        allocations += bench::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames == 0 ? 0.0 : static_cast<double>(allocations) / static_cast<double>(frames);
    if (const auto* renderer = w.content.world.GetSystem<engine::Renderer>()) {
        state.counters["draw_calls"] = renderer->stats().drawCalls;
        state.counters["ui"] = renderer->stats().uiElements;
        state.counters["render_us"] = renderer->stats().cpuSeconds * 1e6;
    }
}

void BM_GamePlayHudFrame(benchmark::State& state) {
    HudWorld w("RifleCategoryButton", "Weapon3");
    if (!w.ok) {
        state.SkipWithError("the HUD did not come up");
        return;
    }
    w.Frames(120);
    TimeFrames(
        state, w, [] { return true; }, [] {});
}
BENCHMARK(BM_GamePlayHudFrame)->Unit(benchmark::kMicrosecond);

// The first `range(0)` frames after each single shot with the replay off: flash, casing, tracer,
// hole, dust. 4 frames: the muzzle flash still up, as it is through the whole replay, whose 1/20
// speed holds the shot's first 0.1 s of world time on the screen; 12: the first fifth of a
// second; 110: about as many frames as a replay lasts.
void BM_GamePlayFrameAfterShot(benchmark::State& state) {
    const auto framesAfterShot = static_cast<std::int64_t>(state.range(0));
    HudWorld w("RifleCategoryButton", "Weapon3");
    if (!w.ok) {
        state.SkipWithError("the HUD did not come up");
        return;
    }
    std::int64_t shotFrame = -framesAfterShot;
    const auto frame = [&] { return w.content.world.time().frameCount; };
    TimeFrames(
        state, w, [&] { return frame() - shotFrame < framesAfterShot; },
        [&] {
            w.Shoot();
            shotFrame = frame();
        });
}
BENCHMARK(BM_GamePlayFrameAfterShot)->Arg(4)->Arg(12)->Arg(110)->Unit(benchmark::kMicrosecond);

// The frames of the same shot's replay: slow motion, the follow camera, the copy of the tracer.
void BM_GamePlayReplayFrame(benchmark::State& state) {
    HudWorld w("RifleCategoryButton", "Weapon3");
    game::ShotReplay* replay = w.ok ? game::ShotReplay::Find(w.content.world) : nullptr;
    if (!replay) {
        state.SkipWithError("no HUD or no ShotReplay");
        return;
    }
    replay->replayOn = true;
    TimeFrames(
        state, w, [&] { return replay->Replaying(); },
        [&] {
            w.Shoot();
            for (int i = 0; i < 60 && !replay->Replaying(); ++i)
                w.content.world.Step(kFrame);
        });
}
BENCHMARK(BM_GamePlayReplayFrame)->Unit(benchmark::kMicrosecond);

// Looking through the M96's scope: the narrowed view, the reticle over it.
void BM_GamePlayScopedFrame(benchmark::State& state) {
    HudWorld w("SniperCategoryButton", "Weapon17");
    game::ScopeView* scope = w.ok ? game::ScopeView::Find(w.content.world) : nullptr;
    if (!scope) {
        state.SkipWithError("no HUD or no ScopeView");
        return;
    }
    scope->Toggle();
    w.Frames(5);
    if (!scope->Scoped()) {
        state.SkipWithError("the scope did not come up");
        return;
    }
    TimeFrames(
        state, w, [] { return true; }, [] {});
}
BENCHMARK(BM_GamePlayScopedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
