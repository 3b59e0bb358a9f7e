/*
 * Paints three fixed advertising pictures in code and hands out the one whose resource path is
 * asked for. Each painter starts from a shaded gradient and lays shapes over it in pixel
 * coordinates with y running down, so later fills cover earlier ones and their order matters. No
 * state is kept between calls: every request paints a new canvas, and the same path gives the same
 * picture.
 */
#include "tools/assets/house_ad_art.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

using glm::vec2;
using glm::vec4;

constexpr int kW = 880;
constexpr int kH = 496;

// A sky gradient with a horizon band: the common ground of the three pictures.
Canvas Backdrop(vec4 top, vec4 bottom) {
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const vec2 uv((x + 0.5f) / kW - 0.5f, (y + 0.5f) / kH - 0.5f);
            // Darkens by squared distance from the centre: 1 in the middle, about 0.55 in the
            // corners, where the dot product nears 0.5.
            const float vignette = std::clamp(1.0f - 0.9f * glm::dot(uv, uv), 0.4f, 1.0f);
            const vec4 col = Mix(top, bottom, (y + 0.5f) / kH); // rows run downwards
            c.Blend(x, y, vec4(glm::vec3(col) * vignette, 1.0f), 1.0f);
        }
    return c;
}

// Range Day: target boards with rings on a range.
Canvas RangeDay() {
    Canvas c = Backdrop(Rgb(250, 170, 90), Rgb(90, 40, 20));
    const PixelBox all = Whole(c);
    // The distance is negative below row 356, so this fills the ground strip. The posts drawn next
    // end at row 380 and so stand in it.
    Fill(
        c, all, [](vec2 p) { return 356.0f - p.y; }, [](vec2) { return Rgb(60, 38, 22); });
    for (int i = 0; i < 3; ++i) {
        const vec2 centre(190.0f + 250.0f * static_cast<float>(i), 220.0f);
        const float r = 95.0f - 15.0f * static_cast<float>(i % 2);
        Fill(
            c, all, [&](vec2 p) { return SdSegment(p, centre, centre + vec2(0.0f, 160.0f), 8.0f); },
            [](vec2) { return Rgb(40, 30, 20); });
        // Largest disc first, since each one covers the middle of the last. The radii are 1, 0.76,
        // 0.52 and 0.28 of r, ending in a red centre.
        for (int ring = 0; ring < 4; ++ring)
            Fill(
                c, all, [&](vec2 p) { return SdCircle(p, centre, r * (1.0f - 0.24f * ring)); },
                [ring](vec2) { return ring % 2 ? Rgb(200, 30, 30) : Rgb(245, 240, 230); });
    }
    return c;
}

// Bolt & Barrel: a long barrel and a bolt over a blueprint grid.
Canvas BoltBarrel() {
    Canvas c = Backdrop(Rgb(40, 110, 180), Rgb(10, 30, 60));
    const PixelBox all = Whole(c);
    // One test covers both line directions, so crossings are blended once and look no brighter
    // than the lines.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (x % 40 < 2 || y % 40 < 2)
                c.Blend(x, y, Rgb(150, 200, 255), 0.25f);
    Fill(
        c, all,
        [](vec2 p) { return SdRoundBox(p, vec2(440.0f, 280.0f), vec2(330.0f, 26.0f), 10.0f); },
        [](vec2 p) { return Mix(Rgb(120, 130, 140), Rgb(220, 230, 240), (p.y - 254.0f) / 52.0f); });
    Fill(
        c, all,
        [](vec2 p) { return SdRoundBox(p, vec2(300.0f, 180.0f), vec2(120.0f, 40.0f), 18.0f); },
        [](vec2) { return Rgb(230, 170, 60); });
    Fill(
        c, all, [](vec2 p) { return SdCircle(p, vec2(430.0f, 180.0f), 34.0f); },
        [](vec2) { return Rgb(40, 50, 60); });
    return c;
}

// Casing Collector: brass casings scattered on a green mat.
Canvas CasingCollector() {
    Canvas c = Backdrop(Rgb(90, 170, 100), Rgb(20, 60, 30));
    const PixelBox all = Whole(c);
    for (int i = 0; i < 9; ++i) {
        const float fi = static_cast<float>(i);
        const vec2 centre(110.0f + 85.0f * fi, 170.0f + 120.0f * std::sin(fi * 1.7f));
        const float angle = fi * 0.7f;
        auto casing = [&](vec2 p) {
            const vec2 q = Rotate(p, centre, -angle);
            return SdRoundBox(q, centre, vec2(18.0f, 46.0f), 6.0f);
        };
        // The shape grown by 4 pixels goes down first; the fill after it leaves just a dark rim.
        Fill(
            c, all, [&](vec2 p) { return casing(p) - 4.0f; }, [](vec2) { return Rgb(30, 20, 6); });
        Fill(c, all, casing, [&](vec2 p) {
            // Position across the casing's 36 pixel width, measured in its own turned frame so the
            // highlight turns with it. The shine peaks at t = 0.35 and has almost faded at t = 1.
            const float t =
                std::clamp((Rotate(p, centre, -angle).x - centre.x + 18.0f) / 36.0f, 0.0f, 1.0f);
            return Mix(Rgb(150, 100, 30), Rgb(255, 225, 130),
                       std::exp(-std::pow((t - 0.35f) * 3.0f, 2.0f)));
        });
    }
    return c;
}

} // namespace

std::optional<Canvas> DrawHouseAdSprite(std::string_view path) {
    if (path == "Texture/HouseAd1")
        return RangeDay();
    if (path == "Texture/HouseAd2")
        return BoltBarrel();
    if (path == "Texture/HouseAd3")
        return CasingCollector();
    return std::nullopt;
}

} // namespace tools
