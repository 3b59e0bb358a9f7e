// The target paper's ring values read the right way up: each digit's seven strokes, read back
// from the generated picture as it is shown (top row first), are the digit's own, not the ones
// of the digit turned upside down (a 2 would read as a 5, a 7 as an L).
#include "engine/image/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The picture's layout (tools/assets/range_art.cpp): 512², rings 23 px apart, digits 12 px
// high in the middle of their ring along the four axes.
constexpr int kSize = 512;
constexpr float kCentre = kSize * 0.5f, kStep = 23.0f, kHeight = 12.0f;

// Which strokes a digit has: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle (bit 0 = a).
constexpr int kStrokes[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

int Luma(glm::u8vec4 p) {
    return (p.r * 3 + p.g * 6 + p.b) / 10;
}

// The strokes drawn at a digit centred on (cx, cy), read as the picture is shown: each stroke
// by the pixels that hold points on its middle line (pixel (x, y) spans x..x+1, y..y+1).
int ReadStrokes(const engine::Sprite& s, float cx, float cy) {
    const float h = kHeight * 0.5f, w = kHeight * 0.28f;
    auto luma = [&](float x, float y) {
        return Luma(s.PixelAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))));
    };
    // The ground is what lies beside the digit, clear of its strokes.
    const int background = luma(cx - w - 4.0f, cy);
    struct Point {
        float x, y;
    };
    const Point strokes[7][2] = {
        {{cx - 0.5f, cy - h}, {cx + 0.5f, cy - h}},                 // a
        {{cx + w, cy - h / 2 - 0.5f}, {cx + w, cy - h / 2 + 0.5f}}, // b
        {{cx + w, cy + h / 2 - 0.5f}, {cx + w, cy + h / 2 + 0.5f}}, // c
        {{cx - 0.5f, cy + h}, {cx + 0.5f, cy + h}},                 // d
        {{cx - w, cy + h / 2 - 0.5f}, {cx - w, cy + h / 2 + 0.5f}}, // e
        {{cx - w, cy - h / 2 - 0.5f}, {cx - w, cy - h / 2 + 0.5f}}, // f
        {{cx - 0.5f, cy}, {cx + 0.5f, cy}},                         // g
    };
    int found = 0;
    for (int k = 0; k < 7; ++k) {
        const int contrast =
            std::min(std::abs(luma(strokes[k][0].x, strokes[k][0].y) - background),
                     std::abs(luma(strokes[k][1].x, strokes[k][1].y) - background));
        if (contrast > 80)
            found |= 1 << k;
    }
    return found;
}

TEST(TargetPaper, RingValuesReadTheRightWayUp) {
    std::string error;
    const auto paper =
        engine::Sprite::FromPngFile(GUNSTAND_BINARY_DIR "/assets/Texture/TargetPaper.png", error);
    ASSERT_NE(paper, nullptr) << error;
    ASSERT_EQ(paper->width, kSize);
    ASSERT_EQ(paper->height, kSize);
    struct Axis {
        const char* name;
        float dx, dy;
    };
    const Axis axes[] = {{"right", 1, 0}, {"left", -1, 0}, {"below", 0, 1}, {"above", 0, -1}};
    // Ink on paper (1–4) and paper on the black disc (7, 8) alike.
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8})
        for (const Axis& axis : axes) {
            SCOPED_TRACE(std::to_string(digit) + " " + axis.name);
            const float mid = kStep * (10.5f - static_cast<float>(digit));
            EXPECT_EQ(ReadStrokes(*paper, kCentre + axis.dx * mid, kCentre + axis.dy * mid),
                      kStrokes[digit]);
        }
}

} // namespace
