// Fuzz target: PNG sprites, both paths: decoded at once, and kept to decode when first drawn.
#include "engine/image/sprite.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string err;
    if (auto sprite = engine::Sprite::FromPng(std::span(data, size), err)) {
        if (sprite->pixels.size() !=
            static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height) * 4)
            __builtin_trap();
    }
    if (auto deferred = engine::Sprite::Deferred(std::vector<std::uint8_t>(data, data + size), err))
        (void)deferred->Decode();
    return 0;
}
