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

// A convex quadrilateral's distance (exact inside and along the edges, a little short beyond
// the corners): the farthest of its four edge lines, each facing outwards.
float SdQuad(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
    const vec2 v[4] = {a, b, c, d};
    const vec2 mid = 0.25f * (a + b + c + d);
    float out = -1e9f;
    for (int i = 0; i < 4; ++i) {
        const vec2 e = v[(i + 1) % 4] - v[i];
        vec2 n = glm::normalize(vec2(e.y, -e.x));
        if (glm::dot(mid - v[i], n) > 0.0f)
            n = -n;
        out = std::max(out, glm::dot(p - v[i], n));
    }
    return out;
}

// Bolt & Barrel: a rifle in exploded view on a blueprint, each part outlined and apart from
// the others, the bolt in brass on its way into the receiver.
Canvas BoltBarrel() {
    Canvas c = Backdrop(Rgb(40, 110, 180), Rgb(10, 30, 60));
    const PixelBox all = Whole(c);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (x % 40 < 2 || y % 40 < 2)
                c.Blend(x, y, Rgb(150, 200, 255), 0.18f);
    const vec4 ink = Rgb(235, 245, 255);
    // One part: a pale wash inside and a crisp line round it.
    auto part = [&](auto&& sdf, vec4 wash) {
        Fill(c, all, sdf, [&](vec2) { return wash; });
        Fill(
            c, all, [&](vec2 p) { return std::abs(sdf(p)) - 1.6f; }, [&](vec2) { return ink; });
    };
    const vec4 wash = Rgb(120, 180, 240, 0.35f);
    auto turned = [](vec2 centre, vec2 half, float r, float angle) {
        return [=](vec2 p) { return SdRoundBox(Rotate(p, centre, -angle), centre, half, r); };
    };
    // Stock: a wedge from the butt to the receiver.
    part(
        [](vec2 p) {
            return SdQuad(p, vec2(60.0f, 232.0f), vec2(215.0f, 246.0f), vec2(215.0f, 276.0f),
                          vec2(60.0f, 318.0f));
        },
        wash);
    part(turned(vec2(300.0f, 262.0f), vec2(78.0f, 26.0f), 8.0f, 0.0f), wash);   // receiver
    part(turned(vec2(540.0f, 250.0f), vec2(130.0f, 8.0f), 4.0f, 0.0f), wash);   // barrel
    part(turned(vec2(700.0f, 250.0f), vec2(22.0f, 13.0f), 4.0f, 0.0f), wash);   // muzzle brake
    part(turned(vec2(520.0f, 318.0f), vec2(92.0f, 18.0f), 9.0f, 0.0f), wash);   // handguard
    part(turned(vec2(300.0f, 382.0f), vec2(20.0f, 52.0f), 6.0f, 0.22f), wash);  // magazine
    part(turned(vec2(380.0f, 352.0f), vec2(15.0f, 36.0f), 7.0f, -0.35f), wash); // grip
    // Scope: the tube and its two bells.
    part(
        [](vec2 p) {
            return Union(SdRoundBox(p, vec2(300.0f, 150.0f), vec2(82.0f, 12.0f), 6.0f),
                         Union(SdRoundBox(p, vec2(222.0f, 150.0f), vec2(14.0f, 20.0f), 6.0f),
                               SdRoundBox(p, vec2(380.0f, 150.0f), vec2(16.0f, 23.0f), 6.0f)));
        },
        wash);
    // Where each part goes: dashed lines from the parts to the receiver.
    auto dashed = [&](vec2 a, vec2 b) {
        Fill(
            c, all,
            [&](vec2 p) {
                const float along = glm::dot(p - a, glm::normalize(b - a));
                const float gap = std::fmod(std::max(along, 0.0f), 16.0f) < 9.0f ? 0.0f : 10.0f;
                return SdSegment(p, a, b, 1.2f) + gap;
            },
            [&](vec2) { return Rgb(235, 245, 255, 0.7f); });
    };
    dashed(vec2(300.0f, 170.0f), vec2(300.0f, 234.0f));
    dashed(vec2(300.0f, 328.0f), vec2(300.0f, 290.0f));
    dashed(vec2(430.0f, 318.0f), vec2(378.0f, 318.0f));
    dashed(vec2(610.0f, 132.0f), vec2(380.0f, 132.0f));
    // The bolt, in brass with its handle and knob, the one part being fitted.
    auto bolt = [](vec2 p) {
        return Union(SdRoundBox(p, vec2(690.0f, 132.0f), vec2(72.0f, 13.0f), 6.0f),
                     Union(SdSegment(p, vec2(640.0f, 140.0f), vec2(622.0f, 182.0f), 5.0f),
                           SdCircle(p, vec2(620.0f, 188.0f), 12.0f)));
    };
    Fill(
        c, all, [&](vec2 p) { return bolt(p - vec2(4.0f, 6.0f)); },
        [](vec2) { return vec4(0.0f, 0.0f, 0.05f, 0.35f); });
    Fill(c, all, bolt, [&](vec2 p) {
        return Mix(Rgb(250, 215, 130), Rgb(165, 120, 45), (p.y - 119.0f) / 30.0f);
    });
    Fill(
        c, all, [&](vec2 p) { return std::abs(bolt(p)) - 1.4f; },
        [](vec2) { return Rgb(90, 55, 10); });
    return c;
}

// One brass casing seen from its side, lying along `angle`: rim and extractor groove at the
// head, the body, and for a rifle round the shoulder and the narrower neck.
void Casing(Canvas& c, vec2 centre, float angle, float length, float radius, bool rifle) {
    const PixelBox all = Whole(c);
    const float head = -0.5f * length, shoulder = rifle ? 0.18f * length : 0.5f * length;
    auto shape = [=](vec2 p) {
        const vec2 q = Rotate(p, centre, -angle) - centre;
        float d = SdRoundBox(q, vec2(0.5f * (head + shoulder), 0.0f),
                             vec2(0.5f * (shoulder - head), radius), 2.0f);
        d = Union(d, SdRoundBox(q, vec2(head + 3.0f, 0.0f), vec2(3.0f, radius + 1.5f), 1.0f));
        if (rifle) {
            const float neck = 0.3f * length, r2 = 0.58f * radius;
            // Overlapping the body and the neck a little, so no seam shows where they meet.
            d = Union(d, SdQuad(q, vec2(shoulder - 2.0f, -radius), vec2(shoulder - 2.0f, radius),
                                vec2(neck + 2.0f, r2), vec2(neck + 2.0f, -r2)));
            d = Union(d, SdRoundBox(q, vec2(0.5f * (neck + 0.5f * length), 0.0f),
                                    vec2(0.5f * (0.5f * length - neck), r2), 1.5f));
        }
        return d;
    };
    Fill(
        c, all, [&](vec2 p) { return shape(p - vec2(5.0f, 7.0f)) - 2.0f; },
        [](vec2) { return vec4(0.0f, 0.02f, 0.0f, 0.45f); });
    Fill(c, all, shape, [=](vec2 p) {
        // A cylinder's shading: bright along one side, dark at the edges.
        const float t = std::clamp((Rotate(p, centre, -angle).y - centre.y) / radius, -1.0f, 1.0f);
        return Mix(Rgb(120, 78, 22), Rgb(255, 228, 140),
                   std::exp(-std::pow((t + 0.35f) * 1.8f, 2.0f)));
    });
    // The extractor groove: a dark band just in front of the rim.
    Fill(
        c, all,
        [=](vec2 p) {
            const vec2 q = Rotate(p, centre, -angle) - centre;
            return Intersect(shape(p), std::abs(q.x - (head + 8.5f)) - 2.0f);
        },
        [](vec2) { return Rgb(90, 58, 16, 0.85f); });
    // The mouth, open and dark.
    const vec2 mouth = centre + vec2(std::cos(angle), std::sin(angle)) * (0.5f * length);
    const float mr = rifle ? 0.58f * radius : radius;
    Fill(
        c, all,
        [=](vec2 p) {
            const vec2 q = Rotate(p, mouth, -angle) - mouth;
            return SdRoundBox(q, vec2(0.0f), vec2(2.0f, mr - 2.0f), 1.5f);
        },
        [](vec2) { return Rgb(50, 30, 8); });
}

// A casing seen end on: the head with its primer and headstamp ring.
void CasingHead(Canvas& c, vec2 centre, float radius) {
    const PixelBox all = Whole(c);
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre + vec2(4.0f, 6.0f), radius + 2.0f); },
        [](vec2) { return vec4(0.0f, 0.02f, 0.0f, 0.45f); });
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, radius); },
        [&](vec2 p) {
            return Mix(Rgb(255, 226, 140), Rgb(150, 98, 30),
                       glm::dot(p - centre, vec2(0.6f, 0.8f)) / radius * 0.5f + 0.5f);
        });
    Fill(
        c, all, [&](vec2 p) { return std::abs(SdCircle(p, centre, radius * 0.72f)) - 1.0f; },
        [](vec2) { return Rgb(140, 92, 26); });
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, radius * 0.3f); },
        [](vec2) { return Rgb(205, 205, 200); });
    Fill(
        c, all, [&](vec2 p) { return std::abs(SdCircle(p, centre, radius * 0.3f)) - 0.8f; },
        [](vec2) { return Rgb(90, 80, 60); });
}

// Casing Collector: rifle and pistol casings scattered on a green mat, one still flying from
// the shot with its spin drawn behind it.
Canvas CasingCollector() {
    Canvas c = Backdrop(Rgb(90, 170, 100), Rgb(20, 60, 30));
    struct Piece {
        vec2 at;
        float angle;
        bool rifle;
    };
    static const Piece kPieces[] = {
        {{120.0f, 330.0f}, 0.5f, true},  {{250.0f, 400.0f}, -0.3f, false},
        {{330.0f, 290.0f}, 2.4f, true},  {{480.0f, 390.0f}, 1.2f, false},
        {{560.0f, 300.0f}, -0.8f, true}, {{700.0f, 380.0f}, 0.2f, true},
        {{790.0f, 290.0f}, 1.9f, false}, {{420.0f, 450.0f}, 3.0f, true},
    };
    for (const Piece& piece : kPieces)
        Casing(c, piece.at, piece.angle, piece.rifle ? 120.0f : 62.0f, piece.rifle ? 14.0f : 13.0f,
               piece.rifle);
    for (const vec2 head : {vec2(180.0f, 440.0f), vec2(640.0f, 450.0f), vec2(620.0f, 230.0f)})
        CasingHead(c, head, 16.0f);
    // The one in the air: arcs of its spin trailing behind it.
    const PixelBox all = Whole(c);
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        Fill(
            c, all,
            [&](vec2 p) {
                return SdArc(p, vec2(330.0f - 60.0f * fi, 120.0f + 18.0f * fi), 34.0f, 2.5f, 0.6f,
                             2.6f);
            },
            [&](vec2) { return Rgb(255, 240, 190, 0.5f - 0.15f * fi); });
    }
    Casing(c, vec2(400.0f, 100.0f), -0.6f, 120.0f, 14.0f, true);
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
