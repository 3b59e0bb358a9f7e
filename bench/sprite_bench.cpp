// Sprite costs on the build's generated images: the load a scene pays (header and chunk check,
// no decoding) and the decode paid the frame a sprite is first drawn.
#include "engine/image/sprite.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace engine;

// The names carry no extension, so ".png" is simply appended: "MenuBackground" becomes
// assets/Texture/MenuBackground.png under the build directory.
std::string AssetFile(const char* name) {
    return (std::filesystem::path(GUNSTAND_BINARY_DIR) / "assets" / "Texture" / name)
        .replace_extension(".png")
        .string();
}

void BM_SpriteLoad(benchmark::State& state, const char* name) {
    const std::string file = AssetFile(name);
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("the generated assets are not built");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadSpriteFile(file));
}
BENCHMARK_CAPTURE(BM_SpriteLoad, button_512x160, "WeaponaryButtonOff");
BENCHMARK_CAPTURE(BM_SpriteLoad, background_960x540, "MenuBackground");

void BM_SpriteFirstDecode(benchmark::State& state, const char* name) {
    const std::string file = AssetFile(name);
    // The cast gives null both for a null result and for an image that is not a Sprite, so one
    // check covers the two.
    auto sprite = std::dynamic_pointer_cast<Sprite>(LoadSpriteFile(file));
    if (!sprite) {
        state.SkipWithError("the generated assets are not built");
        return;
    }
    for (auto _ : state) {
        // Dropping the pixels on each pass makes every decode a first one. The release itself is
        // inside the timed part.
        sprite->ReleasePixels();
        benchmark::DoNotOptimize(sprite->Decode());
    }
    // Four bytes per pixel in millions of bytes: 960 × 540 × 4 is 2,073,600, shown as about 2.07.
    state.counters["MB"] = static_cast<double>(sprite->width) * sprite->height * 4 / 1e6;
}
BENCHMARK_CAPTURE(BM_SpriteFirstDecode, button_512x160, "WeaponaryButtonOff")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpriteFirstDecode, background_960x540, "MenuBackground")
    ->Unit(benchmark::kMillisecond);

} // namespace
