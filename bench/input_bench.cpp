// Input and resource lookups on the per-frame path: a frame's input promotion, key reads by
// name, axis reads, and cached resource loads.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/resources.h"

#include <benchmark/benchmark.h>

namespace {

// A busy frame: a key and a button toggled, a touch moved, the game reading a handful of keys
// and both axes.
void BM_InputFrame(benchmark::State& state) {
    engine::World world;
    engine::Input input;
    input.InjectTouchBegin(0, {10, 10});
    input.OnInput(world);
    bool down = false;
    float x = 0.0f;
    for (auto _ : state) {
        down = !down;
        if (down) {
            input.InjectKeyDown("Space");
            input.InjectPointerDown({x, 5});
        } else {
            input.InjectKeyUp("Space");
            input.InjectPointerUp({x, 5});
        }
        x += 1.0f;
        input.InjectTouchMove(0, {x, 10});
        input.OnInput(world);
        bool any = input.GetKeyDown("Space") || input.GetKeyDown("Escape") ||
                   input.GetKeyDown("R") || input.GetKeyDown("Q") || input.GetKey("E");
        benchmark::DoNotOptimize(any);
        benchmark::DoNotOptimize(input.GetAxis("Horizontal") + input.GetAxis("Vertical"));
    }
}
BENCHMARK(BM_InputFrame);

void BM_GetKeyDownByName(benchmark::State& state) {
    engine::Input input;
    const std::string_view names[] = {"Space", "Escape", "J", "F12", "Backspace", "7"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input.GetKeyDown(names[i]));
        i = (i + 1) % std::size(names);
    }
}
BENCHMARK(BM_GetKeyDownByName);

class BenchAsset : public engine::Resource {};

void BM_ResourcesCachedLoad(benchmark::State& state) {
    engine::Resources resources;
    for (int i = 0; i < 200; ++i)
        resources.Add("Texture/Button" + std::to_string(i), std::make_shared<BenchAsset>());
    const std::string path = "Texture/Button117";
    for (auto _ : state)
        benchmark::DoNotOptimize(resources.Load<BenchAsset>(path));
}
BENCHMARK(BM_ResourcesCachedLoad);

} // namespace
