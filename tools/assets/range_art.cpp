// Surfaces tile: their noise is periodic over the image, so a wall repeats it without seams.
// The target's rings and digits are distance functions with one-pixel edges, so they stay
// smooth however the texture is filtered.
#include "tools/assets/range_art.h"

#include "game/weapons/target_rings.h"
#include "tools/assets/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tools {

namespace {

using glm::vec3;

vec4 Shade(vec3 c, float k) {
    return vec4(std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
                std::clamp(c.b * k, 0.0f, 1.0f), 1.0f);
}

void Paint(Canvas& c, int x, int y, vec4 color) {
    c.Blend(x, y, color, 1.0f);
}

// A square tile of `size` pixels, each painted the colour `colorAt(x, y)` gives.
template <class ColorAt>
Canvas PaintEach(int size, ColorAt&& colorAt) {
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            Paint(c, x, y, colorAt(x, y));
    return c;
}

// Cast concrete: mottled grey, fine grit, darker pores and, one per tile, a form-tie hole.
Canvas Concrete(std::uint32_t seed, vec3 base) {
    const int size = 512;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float mottle = Fbm(x, y, size, 4, 5, seed);
            const float grit = Hash(x, y, seed + 7);
            float k = 0.8f + 0.35f * mottle + 0.08f * (grit - 0.5f);
            if (grit > 0.993f)
                k *= 0.55f; // a pore
            Paint(c, x, y, Shade(base, k));
        }
    // The form-tie hole of the panel, a dark dimple with a lighter rim.
    const vec2 tie(size * 0.5f, size * 0.5f);
    Fill(
        c, Whole(c), [&](vec2 p) { return SdCircle(p, tie, 9.0f); },
        [&](vec2) { return Shade(base, 1.15f); });
    Fill(
        c, Whole(c), [&](vec2 p) { return SdCircle(p, tie, 6.0f); },
        [&](vec2) { return Shade(base, 0.45f); });
    return c;
}

// Planks running across, each its own shade, with grain lines bent by noise and a dark seam.
Canvas Wood() {
    const int size = 512, planks = 4;
    const vec3 base(0.55f, 0.38f, 0.22f);
    Canvas c(size, size);
    for (int y = 0; y < size; ++y) {
        const int plank = y * planks / size;
        const float inPlank = static_cast<float>(y % (size / planks)) / (size / planks);
        const float tone = 0.85f + 0.3f * Hash(plank, 0, 91);
        for (int x = 0; x < size; ++x) {
            const float bend = Fbm(x, y, size, 2, 3, 92 + static_cast<std::uint32_t>(plank));
            const float grain = 0.5f + 0.5f * std::sin((inPlank * 9.0f + bend * 6.0f) * 6.2832f);
            float k = tone * (0.82f + 0.22f * grain) * (0.9f + 0.2f * Fbm(x, y, size, 16, 2, 93));
            if (inPlank < 0.012f || inPlank > 0.988f)
                k *= 0.45f; // the seam between planks
            Paint(c, x, y, Shade(base, k));
        }
    }
    return c;
}

// Painted steel: an even coat with faint orange peel, scuffs showing lighter paint and a few
// chips down to dark metal.
Canvas PaintedMetal() {
    const int size = 256;
    const vec3 base(0.24f, 0.31f, 0.36f);
    return PaintEach(size, [&](int x, int y) {
        const float peel = Fbm(x, y, size, 32, 2, 51);
        const float wear = Fbm(x, y, size, 4, 4, 52);
        float k = 0.93f + 0.1f * peel;
        if (wear > 0.68f)
            k *= 1.18f; // scuffed
        if (wear > 0.78f && Hash(x / 2, y / 2, 53) > 0.6f)
            k *= 0.4f; // chipped to the metal
        return Shade(base, k);
    });
}

// The backstop's face: rubber granulate blocks laid in a bond, each block its own shade, dark
// joints, light rubber crumbs and the grey smears of bullets that went in.
Canvas Backstop() {
    const int size = 256, rows = 4, cols = 2;
    const vec3 base(0.2f, 0.2f, 0.21f);
    Canvas c(size, size);
    const int bh = size / rows, bw = size / cols;
    for (int y = 0; y < size; ++y) {
        const int row = y / bh;
        const int shift = (row % 2) * bw / 2; // every other row set off by half a block
        for (int x = 0; x < size; ++x) {
            const int col = ((x + shift) % size) / bw;
            const int jx = (x + shift) % bw, jy = y % bh;
            float k = 0.85f + 0.3f * Hash(col, row, 71);
            const float crumb = Hash(x, y, 72);
            k *= 0.9f + 0.2f * Fbm(x, y, size, 32, 2, 73);
            if (crumb > 0.97f)
                k *= 1.7f; // a light crumb in the granulate
            if (Fbm(x, y, size, 8, 3, 74) > 0.72f)
                k *= 1.35f; // lead and paper smeared into the face
            if (jx < 3 || jy < 3)
                k *= 0.35f; // the joint between blocks
            Paint(c, x, y, Shade(base, k));
        }
    }
    return c;
}

// Acoustic ceiling panels in a white grid of T-bars: each panel a fissured off-white, its
// edge shadowed where it sits in the grid.
Canvas CeilingPanel() {
    const int size = 256;
    const vec3 base(0.78f, 0.77f, 0.74f);
    return PaintEach(size, [&](int x, int y) {
        const int edge = std::min({x, y, size - 1 - x, size - 1 - y});
        float k = 0.92f + 0.1f * Fbm(x, y, size, 16, 3, 81);
        if (Hash(x, y, 82) > 0.985f)
            k *= 0.7f; // a pore of the mineral fibre
        if (edge < 5)
            k = 1.12f; // the grid's T-bar
        else if (edge < 9)
            k *= 0.72f; // the panel's shadowed edge
        return Shade(base, k);
    });
}

// The guns' surfaces are detail maps round white, so a part's own colour stays the one authored
// and one small texture serves every gun. Brushed steel: fine streaks along v (the length of a
// barrel, the long side of a face), each row of streaks its own shade.
Canvas GunMetal() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float streak =
                TiledNoise(static_cast<float>(x), static_cast<float>(y) / 32.0f, size, 61) * 0.6f +
                TiledNoise(static_cast<float>(x) / 3.0f, static_cast<float>(y) / 64.0f,
                           size / 3 + 1, 62) *
                    0.4f;
            const float wear = Fbm(x, y, size, 4, 3, 63);
            Paint(c, x, y, Shade(vec3(1.0f), 0.7f + 0.28f * streak + 0.05f * wear));
        }
    return c;
}

// Wood for stocks and grips: no plank seams, long grain lines bent by noise and a few darker
// pores along them.
Canvas GunWood() {
    const int size = 256;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float bend = Fbm(x, y, size, 2, 3, 71);
            const float ring =
                0.5f +
                0.5f * std::sin((static_cast<float>(x) / size * 7.0f + bend * 2.5f) * 6.2832f);
            const float fibre = Fbm(x, y, size, 32, 2, 72);
            float k = 0.74f + 0.2f * ring * ring + 0.1f * fibre;
            if (ring > 0.93f && Hash(x, y / 3, 73) > 0.7f)
                k *= 0.8f; // a pore in the late wood
            Paint(c, x, y, Shade(vec3(1.0f), k));
        }
    return c;
}

// Moulded polymer: an even stipple, the texture of a gun's grip and frame.
Canvas Polymer() {
    const int size = 64;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float grain = Hash(x, y, 81), bumps = Fbm(x, y, size, 16, 2, 82);
            Paint(c, x, y, Shade(vec3(1.0f), 0.88f + 0.06f * grain + 0.06f * bumps));
        }
    return c;
}

// Seven strokes of a digit, as segments in a 1 × 2 box. The canvas's rows run top to bottom,
// as the picture is shown, so the top strokes are at the smaller y.
float SdDigit(vec2 p, int digit, vec2 centre, float height) {
    static constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float h = height * 0.5f, w = height * 0.28f, t = height * 0.075f;
    const vec2 tl = centre + vec2(-w, -h), tr = centre + vec2(w, -h);
    const vec2 ml = centre + vec2(-w, 0), mr = centre + vec2(w, 0);
    const vec2 bl = centre + vec2(-w, h), br = centre + vec2(w, h);
    const std::array<std::pair<vec2, vec2>, 7> strokes = {
        std::pair{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}};
    float d = 1e9f;
    for (int s = 0; s < 7; ++s)
        if (kSegments[static_cast<std::size_t>(digit)] & (1u << s))
            d = std::min(d, SdSegment(p, strokes[static_cast<std::size_t>(s)].first,
                                      strokes[static_cast<std::size_t>(s)].second, t));
    return d;
}

// A scoring target on buff paper: rings 1..10 (the 7 and inward on a black disc), the inner ten
// and its X, and the ring values along the four axes.
Canvas TargetPaper() {
    // The rings come from the range's own geometry, which also scores the holes.
    using game::TargetRings;
    const int size = TargetRings::kPaperPixels;
    const vec2 centre(size * 0.5f);
    const vec4 paper = Rgb(236, 230, 212), ink = Rgb(24, 22, 20);
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            Paint(c, x, y, paper * (0.96f + 0.04f * Hash(x, y, 77)) + vec4(0, 0, 0, 0.04f));
    const float black = TargetRings::kBlackRadius;
    Fill(
        c, Whole(c), [&](vec2 p) { return SdCircle(p, centre, black); }, [&](vec2) { return ink; });
    for (int k = 1; k <= TargetRings::kRings; ++k) {
        const float r = TargetRings::OuterRadius(k);
        const vec4 line = r > black + 0.5f ? ink : paper;
        Fill(
            c, Whole(c), [&](vec2 p) { return std::abs(SdCircle(p, centre, r)) - 1.1f; },
            [&](vec2) { return line; });
    }
    // The X ring inside the ten.
    Fill(
        c, Whole(c),
        [&](vec2 p) { return std::abs(SdCircle(p, centre, TargetRings::kXRadius)) - 0.8f; },
        [&](vec2) { return paper; });
    for (int k = 1; k <= 8; ++k) {
        const float mid = TargetRings::OuterRadius(k) - TargetRings::kRingStep * 0.5f;
        const vec4 colour = mid > black ? ink : paper;
        for (const vec2 dir : {vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1)}) {
            const vec2 at = centre + dir * mid;
            Fill(
                c, Whole(c), [&](vec2 p) { return SdDigit(p, k, at, 12.0f); },
                [&](vec2) { return colour; });
        }
    }
    // A thin border where the paper is trimmed.
    Fill(
        c, Whole(c),
        [&](vec2 p) {
            return std::abs(SdRoundBox(p, centre, vec2(size * 0.5f - 6.0f), 2.0f)) - 1.0f;
        },
        [&](vec2) { return Rgb(180, 172, 150); });
    return c;
}

} // namespace

std::optional<Canvas> DrawRangeSprite(std::string_view path) {
    if (path == "Texture/Concrete")
        return Concrete(11, vec3(0.56f, 0.56f, 0.55f));
    if (path == "Texture/FloorConcrete")
        return Concrete(12, vec3(0.42f, 0.41f, 0.4f));
    if (path == "Texture/Wood")
        return Wood();
    if (path == "Texture/PaintedMetal")
        return PaintedMetal();
    if (path == "Texture/Backstop")
        return Backstop();
    if (path == "Texture/CeilingPanel")
        return CeilingPanel();
    if (path == "Texture/TargetPaper")
        return TargetPaper();
    if (path == "Texture/GunMetal")
        return GunMetal();
    if (path == "Texture/GunWood")
        return GunWood();
    if (path == "Texture/Polymer")
        return Polymer();
    return std::nullopt;
}

} // namespace tools
