// UI hit testing on a 1920×1080 canvas of 100 buttons (10 × 10, each with an image and a text
// label), the per-frame cost of re-collecting and laying them out, and one navigation key's
// focus step over them.
#include "bench/alloc_counter.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

struct UiScene {
    World world;
    CurrentWorldScope scope{world};
    Input& input = world.AddSystem<Input>();
    UiSystem& ui = world.AddSystem<UiSystem>(world);

    UiScene() {
        RegisterEngineTypes();
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        SceneObject& panel = world.CreateObject("Panel", &canvas);
        panel.AddComponent<Image>(); // full-screen backdrop under the buttons
        for (int i = 0; i < 100; ++i) {
            SceneObject& o = world.CreateObject("Button" + std::to_string(i), &panel);
            auto& rt = o.AddComponent<RectTransform>();
            rt.SetAnchorMin({0, 0});
            rt.SetAnchorMax({0, 0});
            rt.SetAnchoredPosition({96.0f + 192.0f * static_cast<float>(i % 10),
                                    54.0f + 108.0f * static_cast<float>(i / 10)});
            rt.SetSizeDelta({160, 90});
            o.AddComponent<Image>();
            o.AddComponent<Button>();
            world.CreateObject("Text", &o).AddComponent<Text>().text = "label";
        }
        world.Step(1.0f / 60.0f);
    }
};

void BM_UiHitTest100Controls(benchmark::State& state) {
    UiScene scene;
    // Points spread over the screen: on buttons, in the gaps (the backdrop), bottom and top rows.
    glm::vec2 points[64];
    for (int i = 0; i < 64; ++i)
        points[i] = {static_cast<float>((i * 997) % 1920), static_cast<float>((i * 331) % 1080)};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.ui.HitTest(points[i]));
        i = (i + 1) & 63;
    }
}
BENCHMARK(BM_UiHitTest100Controls);

void BM_UiFrameRebuild100Controls(benchmark::State& state) {
    UiScene scene;
    for (auto _ : state) {
        scene.ui.InvalidateLayout(); // as every frame does: collect, sort and lay out again
        benchmark::DoNotOptimize(scene.ui.HitTest({960, 540}));
    }
}
BENCHMARK(BM_UiFrameRebuild100Controls);

// What one arrow key costs: a pass over the UI's draw list for the focusable buttons, then the
// step. Right walks the rows and wraps round, so every start is met. Allocations per step are
// counted (none once the candidate list has grown to fit).
void BM_UiFocusStep100Controls(benchmark::State& state) {
    UiScene scene;
    FocusNavigator& focus = scene.ui.focus();
    if (!focus.Focus(*scene.world.Find("Button0")))
        state.SkipWithError("Button0 takes no focus");
    focus.Move(FocusDirection::Right); // the candidate list grows to fit here
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t steps = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(focus.Move(FocusDirection::Right));
        ++steps;
    }
    state.counters["allocs_per_step"] =
        steps == 0
            ? 0.0
            : static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_UiFocusStep100Controls);

} // namespace
