// Fuzz target: animation clip files.
#include "engine/anim/animation_clip_loader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the raw bytes through a view with no terminating zero and ignores the result: input may
// be refused, but must not crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)engine::ParseAnimationClip(std::string_view(reinterpret_cast<const char*>(data), size),
                                     "fuzz.anim.json");
    return 0;
}
