// The screenshot PNG encoder: what it writes reads back as the same pixels, for sizes that
// exercise every filter, one-pixel images and output spanning several IDAT chunks; a file that
// takes no bytes is an error.
#include "engine/image/png_encoder.h"
#include "engine/image/sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(PngEncoder, WhatItWritesReadsBackPixelForPixel) {
    const fs::path file =
        fs::temp_directory_path() / ("gunstand-png-" + std::to_string(::getpid()) + ".png");
    struct Case {
        int width, height;
        bool noise;   // noise compresses badly: several 64 KB chunks
        int channels; // 3: an opaque window's read-back, no alpha
    } cases[] = {{1, 1, false, 4},    {1, 7, true, 4},  {7, 1, true, 4}, {33, 17, false, 4},
                 {300, 200, true, 4}, {1, 1, false, 3}, {7, 5, true, 3}, {301, 97, true, 3}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const auto bpp = static_cast<std::size_t>(c.channels);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.width) * c.height * bpp);
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = c.noise ? static_cast<std::uint8_t>(random())
                            : static_cast<std::uint8_t>((i * 7 + i / 4) % 256);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::string error;
        ASSERT_TRUE(WritePng(out, c.width, c.height, px.data(), error, c.channels)) << error;
        ASSERT_EQ(std::fclose(out), 0);
        auto back = Sprite::FromPngFile(file.string(), error);
        ASSERT_NE(back, nullptr) << c.width << "x" << c.height << ": " << error;
        ASSERT_EQ(back->width, c.width);
        ASSERT_EQ(back->height, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * c.width + x) * bpp];
                wrong += back->PixelAt(x, y) !=
                         glm::u8vec4(p[0], p[1], p[2], c.channels == 4 ? p[3] : 255);
            }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height;
    }
    fs::remove(file);
}

TEST(PngEncoder, AFileThatTakesNoBytesIsAnError) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    std::vector<std::uint8_t> px(64 * 64 * 4, 9);
    std::FILE* out = std::fopen("/dev/full", "wb");
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, nullptr, _IONBF, 0); // unbuffered: the first write already fails
    std::string error;
    EXPECT_FALSE(WritePng(out, 64, 64, px.data(), error));
    EXPECT_FALSE(error.empty());
    std::fclose(out);
}

} // namespace
} // namespace engine
