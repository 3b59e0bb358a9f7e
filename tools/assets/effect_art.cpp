// Effect and panel sprites. Random details (the crack's branches) come from a fixed seed, so
// every build writes the same pixels.
#include "tools/assets/effect_art.h"

#include "tools/assets/noise.h"
#include "tools/assets/range_art.h"
#include "tools/assets/scope_art.h"
#include "tools/assets/title_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tools {

namespace {

constexpr float kPi = 3.14159265359f;

// A tiny deterministic generator (the standard distributions differ between libraries).
class Rng {
public:
    // Xorshift can never leave a state of zero, so the added 1 matters: seed 0 starts from state
    // 1. The seeds used below (3, 7, 11 and 23) all start from a nonzero state too.
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    // Takes the low 24 bits over 2^24, which a float holds exactly, so the result runs from 0 up
    // to but not including 1. Each call moves the state on: adding, dropping or reordering a call
    // in a drawing function changes the random details drawn after it.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    std::uint32_t state_;
};

// Canvas y grows downwards, so angles turn clockwise on screen: Dir(kPi / 2) is (0, 1), straight
// down.
vec2 Dir(float a) {
    return vec2(std::cos(a), std::sin(a));
}

// Rounds outwards on all four sides so that no partly covered pixel is lost: (16, 82) to (48, 82)
// with a pad of 3 gives x 13 to 51 and y 79 to 85. The box is not clipped to a canvas, and a long
// screen crack can take it past the edge.
PixelBox Around(vec2 a, vec2 b, float pad) {
    return {static_cast<int>(std::floor(std::min(a.x, b.x) - pad)),
            static_cast<int>(std::floor(std::min(a.y, b.y) - pad)),
            static_cast<int>(std::ceil(std::max(a.x, b.x) + pad)),
            static_cast<int>(std::ceil(std::max(a.y, b.y) + pad))};
}

// The box is two pixels wider than the stroke's half width, which leaves room for the softened
// edge; a tighter box would cut it off square.
void Line(Canvas& c, vec2 a, vec2 b, float halfWidth, vec4 color) {
    Fill(
        c, Around(a, b, halfWidth + 2.0f), [&](vec2 p) { return SdSegment(p, a, b, halfWidth); },
        [&](vec2) { return color; });
}

// A cartridge standing upright: brass case, darker rim and a copper bullet; `empty` draws the
// spent slot (a dim outline only), so the HUD row shows what is left.
Canvas Cartridge(bool empty) {
    // The parts overlap so that their union has no gaps: the case spans y 72 to 176, the rim 172
    // to 184 and the straight part of the bullet 54 to 78.
    Canvas c(64, 192);
    const PixelBox all = Whole(c);
    auto caseShape = [](vec2 p) {
        return SdRoundBox(p, vec2(32.0f, 124.0f), vec2(17.0f, 52.0f), 4.0f);
    };
    auto rim = [](vec2 p) { return SdRoundBox(p, vec2(32.0f, 178.0f), vec2(20.0f, 6.0f), 2.0f); };
    auto bullet = [](vec2 p) {
        const float body = SdRoundBox(p, vec2(32.0f, 66.0f), vec2(14.0f, 12.0f), 1.0f);
        // The two side circles, centred at x 58 and x 6 with radius 40, meet in a pointed lens. At
        // y 62 it spans x 18 to 46, the width of the bullet's straight part, and its tip is near y
        // 32.
        const float ogive = Intersect(SdCircle(p, vec2(32.0f, 70.0f), 40.0f),
                                      Intersect(SdCircle(p, vec2(58.0f, 62.0f), 40.0f),
                                                SdCircle(p, vec2(6.0f, 62.0f), 40.0f)));
        // Keeps the lens above y 70. Its lower half would reach about y 92, and since the bullet
        // is filled after the case, copper would cover the top of the brass.
        return Union(body, Intersect(ogive, p.y - 70.0f));
    };
    auto whole = [&](vec2 p) { return Union(caseShape(p), Union(rim(p), bullet(p))); };
    if (empty) {
        // The absolute distance less 2 is negative within two pixels of the outline on either
        // side, which turns the solid shape into a band four pixels wide.
        Fill(
            c, all, [&](vec2 p) { return std::abs(whole(p)) - 2.0f; },
            [](vec2) { return vec4(1.0f, 1.0f, 1.0f, 0.35f); });
        Fill(c, all, whole, [](vec2) { return vec4(0.0f, 0.0f, 0.0f, 0.25f); });
        return c;
    }
    // The same shape grown by 2.5 pixels goes down first; the fills that follow cover its middle
    // and leave the dark outline showing.
    Fill(
        c, all, [&](vec2 p) { return whole(p) - 2.5f; }, [](vec2) { return Rgb(40, 26, 8); });
    // Cylindrical shading: bright left of centre, dark at the edges.
    auto brass = [](vec2 p) {
        // t is 0 at the case's left edge (x 15) and 1 at its right (x 49). The light peaks at t =
        // 0.35, near x 27, and drops to about 0.29 at the left edge and 0.01 at the right. The
        // exponential stays within 0 to 1 even on the rim, which is wider than the case, so no
        // clamp is needed.
        const float t = (p.x - 15.0f) / 34.0f;
        const float light = std::exp(-std::pow((t - 0.35f) * 3.2f, 2.0f));
        return Mix(Rgb(150, 100, 30), Rgb(255, 226, 130), light);
    };
    Fill(c, all, caseShape, brass);
    Fill(c, all, rim, [&](vec2 p) { return Mix(brass(p), Rgb(90, 60, 20), 0.35f); });
    Fill(c, all, bullet, [](vec2 p) {
        // The same curve fitted to the bullet, which is 28 pixels wide from x 18.
        const float t = (p.x - 18.0f) / 28.0f;
        const float light = std::exp(-std::pow((t - 0.35f) * 3.2f, 2.0f));
        return Mix(Rgb(140, 62, 30), Rgb(240, 160, 110), light);
    });
    Line(c, vec2(16.0f, 82.0f), vec2(48.0f, 82.0f), 1.0f, Rgb(110, 70, 20, 0.8f));
    return c;
}

// Cylindrical shading across [left, left + width]: bright left of centre, dark at the edges.
vec4 Shaded(vec2 p, float left, float width, vec4 dark, vec4 light) {
    const float t = (p.x - left) / width;
    // For a left of 14 and a width of 36 the highlight falls at x 26.6. The base is negative left
    // of the highlight, which std::pow accepts because the exponent is a whole number.
    return Mix(dark, light, std::exp(-std::pow((t - 0.35f) * 3.2f, 2.0f)));
}

// The ammunition icons share the rifle cartridge's 64x192 canvas and its dark outline, so the
// HUD's slots keep one size whatever the gun fires; each shape stands on the canvas's bottom.
template <class Shape>
void Outline(Canvas& c, Shape shape) {
    // Call it before filling the parts: it paints the whole grown shape, not just a border, and
    // would cover anything drawn earlier.
    Fill(
        c, Whole(c), [&](vec2 p) { return shape(p) - 2.5f; }, [](vec2) { return Rgb(40, 26, 8); });
}

// A pistol round: a short straight case under a round-nosed bullet, lower than the rifle's.
Canvas PistolRound() {
    Canvas c(64, 192);
    // The case spans y 118 to 182. The bullet's straight part reaches down to y 120 and is filled
    // later, so the seam between them has no gap.
    auto caseShape = [](vec2 p) {
        return SdRoundBox(p, vec2(32.0f, 150.0f), vec2(18.0f, 32.0f), 3.0f);
    };
    auto bullet = [](vec2 p) {
        // The nose is a disc whose radius of 15 equals the straight part's half width, so the
        // sides run on without a step; the cut at y 106 keeps its upper part, with the top at y
        // 89.
        return Union(SdRoundBox(p, vec2(32.0f, 110.0f), vec2(15.0f, 10.0f), 1.0f),
                     Intersect(SdCircle(p, vec2(32.0f, 104.0f), 15.0f), p.y - 106.0f));
    };
    Outline(c, [&](vec2 p) { return Union(caseShape(p), bullet(p)); });
    Fill(c, Whole(c), caseShape,
         [](vec2 p) { return Shaded(p, 14.0f, 36.0f, Rgb(150, 100, 30), Rgb(255, 226, 130)); });
    Fill(c, Whole(c), bullet,
         [](vec2 p) { return Shaded(p, 17.0f, 30.0f, Rgb(140, 62, 30), Rgb(240, 160, 110)); });
    Line(c, vec2(15.0f, 176.0f), vec2(49.0f, 176.0f), 1.0f, Rgb(110, 70, 20, 0.8f));
    return c;
}

// A shotgun shell: a wide red hull with a crimped top over a tall brass head.
Canvas ShotgunShell() {
    Canvas c(64, 192);
    // The hull runs down to y 156 and the head starts at y 150. The head is filled second, so it
    // hides the hull's rounded lower corners.
    auto hull = [](vec2 p) { return SdRoundBox(p, vec2(32.0f, 92.0f), vec2(24.0f, 64.0f), 5.0f); };
    auto head = [](vec2 p) { return SdRoundBox(p, vec2(32.0f, 168.0f), vec2(26.0f, 18.0f), 2.0f); };
    Outline(c, [&](vec2 p) { return Union(hull(p), head(p)); });
    Fill(c, Whole(c), hull,
         [](vec2 p) { return Shaded(p, 8.0f, 48.0f, Rgb(120, 18, 16), Rgb(235, 70, 56)); });
    Fill(c, Whole(c), head,
         [](vec2 p) { return Shaded(p, 6.0f, 52.0f, Rgb(150, 100, 30), Rgb(255, 226, 130)); });
    // The crimp's folds and the hull's seat in the head.
    for (float x : {20.0f, 32.0f, 44.0f})
        Line(c, vec2(x, 30.0f), vec2(x, 40.0f), 1.2f, Rgb(80, 10, 10, 0.9f));
    Line(c, vec2(8.0f, 151.0f), vec2(56.0f, 151.0f), 1.2f, Rgb(110, 70, 20, 0.9f));
    return c;
}

// A 40 mm grenade: a fat short aluminium case under a dark olive ogive.
Canvas GrenadeRound() {
    Canvas c(64, 192);
    auto caseShape = [](vec2 p) {
        return SdRoundBox(p, vec2(32.0f, 152.0f), vec2(28.0f, 30.0f), 4.0f);
    };
    // The half disc's radius of 27 matches the box's half width, and the nose tops out at y 85.
    // The box reaches y 124, two pixels into the case, which closes the seam.
    auto nose = [](vec2 p) {
        return Union(SdRoundBox(p, vec2(32.0f, 112.0f), vec2(27.0f, 12.0f), 2.0f),
                     Intersect(SdCircle(p, vec2(32.0f, 112.0f), 27.0f), p.y - 112.0f));
    };
    Outline(c, [&](vec2 p) { return Union(caseShape(p), nose(p)); });
    Fill(c, Whole(c), caseShape,
         [](vec2 p) { return Shaded(p, 4.0f, 56.0f, Rgb(110, 114, 120), Rgb(225, 230, 236)); });
    Fill(c, Whole(c), nose,
         [](vec2 p) { return Shaded(p, 5.0f, 54.0f, Rgb(50, 60, 30), Rgb(130, 150, 80)); });
    // The yellow band of a high-explosive round.
    Line(c, vec2(8.0f, 118.0f), vec2(56.0f, 118.0f), 2.5f, Rgb(230, 196, 40));
    return c;
}

// A crossbow bolt: a thin shaft, a steel point on top and three vanes at the nock.
Canvas CrossbowBolt() {
    Canvas c(64, 192);
    auto shaft = [](vec2 p) { return SdSegment(p, vec2(32.0f, 40.0f), vec2(32.0f, 184.0f), 3.5f); };
    // Subtracting 1 grows the triangle by a pixel and rounds its corners. The point then spans
    // about x 21 to 43, the range its shading below is given.
    auto point = [](vec2 p) {
        return SdTriangle(p, vec2(22.0f, 44.0f), vec2(42.0f, 44.0f), vec2(32.0f, 6.0f)) - 1.0f;
    };
    auto vanes = [](vec2 p) {
        return Union(SdTriangle(p, vec2(30.0f, 140.0f), vec2(30.0f, 184.0f), vec2(12.0f, 184.0f)),
                     SdTriangle(p, vec2(34.0f, 140.0f), vec2(34.0f, 184.0f), vec2(52.0f, 184.0f)));
    };
    Outline(c, [&](vec2 p) { return Union(shaft(p), Union(point(p), vanes(p))); });
    // Order matters here: the shaft goes over the vanes' inner edges at x 30 and 34, and the point
    // then covers the shaft's upper end at y 40.
    Fill(c, Whole(c), vanes, [](vec2) { return Rgb(220, 60, 40); });
    Fill(c, Whole(c), shaft,
         [](vec2 p) { return Shaded(p, 28.0f, 8.0f, Rgb(60, 64, 70), Rgb(170, 176, 184)); });
    Fill(c, Whole(c), point,
         [](vec2 p) { return Shaded(p, 21.0f, 22.0f, Rgb(120, 126, 134), Rgb(245, 248, 252)); });
    return c;
}

// White cracks on transparent: radial cracks from an impact point, each a jagged polyline
// that forks, plus rings of short chords between neighbouring cracks near the centre.
Canvas ScreenCrack() {
    const int size = 512;
    Canvas c(size, size);
    Rng rng(7);
    const vec2 centre(size * 0.5f, size * 0.5f);
    // One crack still to be walked. A depth of 0 marks a spoke from the centre, 1 a fork off a
    // spoke; angle and width are the starting values, which change along the way.
    struct Crack {
        vec2 from;
        float angle;
        float length;
        float width;
        int depth;
    };
    std::vector<Crack> todo;
    const int spokes = 14;
    // The end point of every step of each spoke, kept so that the rings can join neighbouring
    // spokes once all are walked.
    std::vector<std::vector<vec2>> spokePoints(spokes);
    for (int i = 0; i < spokes; ++i) {
        // The jitter is at most 0.3 of the gap between spokes, so two neighbours stay at least 0.4
        // of a gap apart and never swap places. The rings rely on that order.
        const float a = (static_cast<float>(i) + rng.Range(-0.3f, 0.3f)) * 2.0f * kPi / spokes;
        // Starting six pixels out puts the spokes' inner ends under the impact disc of radius 7
        // drawn last.
        todo.push_back({centre + Dir(a) * 6.0f, a, rng.Range(170.0f, 250.0f), 2.4f, 0});
    }
    int spokeIndex = 0;
    while (!todo.empty()) {
        Crack k = todo.back();
        todo.pop_back();
        const bool isSpoke = k.depth == 0;
        // The list is a stack, so the last spoke pushed is walked first and gets index 0. Forks
        // are pushed above the waiting spokes and take no index, so the indices run round the
        // circle backwards, but neighbours in index are still neighbours in angle.
        const int mySpoke = isSpoke ? spokeIndex++ : -1;
        vec2 p = k.from;
        float angle = k.angle;
        float travelled = 0.0f;
        float width = k.width;
        // The length is checked before a step, so a crack may overshoot it by up to 30 pixels.
        while (travelled < k.length) {
            const float step = rng.Range(14.0f, 30.0f);
            // Glass cracks run nearly straight, with small kinks.
            angle += rng.Range(-0.12f, 0.12f);
            const vec2 q = p + Dir(angle) * step;
            Line(c, p, q, width, vec4(1.0f, 1.0f, 1.0f, 0.92f));
            // A faint wide halo makes the crack read as broken glass, not a drawn line.
            Line(c, p, q, width + 2.5f, vec4(1.0f, 1.0f, 1.0f, 0.12f));
            if (mySpoke >= 0)
                spokePoints[static_cast<std::size_t>(mySpoke)].push_back(q);
            // The depth test lets spokes fork but not forks, which keeps the list finite. A fork
            // gets 30 to 60 percent of the length left: one leaving a 200 pixel spoke at 100 is 30
            // to 60 long. The random draw stands last because it is made just when the other two
            // tests hold; moving it would shift every later random number.
            if (k.depth < 1 && travelled > 40.0f && rng.Next() < 0.12f)
                todo.push_back(
                    {q, angle + rng.Range(0.3f, 0.6f) * (rng.Next() < 0.5f ? -1.0f : 1.0f),
                     (k.length - travelled) * rng.Range(0.3f, 0.6f), width * 0.7f, k.depth + 1});
            // Tapers by 7 percent a step (2.4, 2.23, 2.08 and so on) with a floor of 0.7, so the
            // far end stays visible.
            width = std::max(0.7f, width * 0.93f);
            travelled += step;
            p = q;
        }
    }
    // Concentric chords between neighbouring spokes.
    for (int ring : {1, 2, 4, 6}) {
        // A ring is a step number, not a radius. Steps vary from 14 to 30 pixels, so ring 1, the
        // end of the second step, lies roughly 34 to 66 pixels out and its chords come out uneven.
        for (int i = 0; i < spokes; ++i) {
            const auto& a = spokePoints[static_cast<std::size_t>(i)];
            // The remainder pairs the last spoke with the first, which closes the ring.
            const auto& b = spokePoints[static_cast<std::size_t>((i + 1) % spokes)];
            // A spoke may have as few as six points (170 pixels in steps of nearly 30), so ring 6
            // needs this check. One chord in five or so is left out at random.
            if (static_cast<int>(a.size()) > ring && static_cast<int>(b.size()) > ring &&
                rng.Next() < 0.8f)
                Line(c, a[static_cast<std::size_t>(ring)], b[static_cast<std::size_t>(ring)], 1.1f,
                     vec4(1.0f, 1.0f, 1.0f, 0.75f));
        }
    }
    // The impact: a small crushed star.
    Fill(
        c, Whole(c), [&](vec2 p) { return SdCircle(p, centre, 7.0f); },
        [](vec2) { return vec4(1.0f, 1.0f, 1.0f, 0.85f); });
    return c;
}

// A radial star of orange-yellow rays with a white-hot core, alpha falling off outwards.
Canvas MuzzleFlash() {
    const int size = 256;
    Canvas c(size, size);
    const vec2 centre(size * 0.5f);
    Rng rng(3);
    const int rays = 9;
    // Lengths are fractions of half the canvas, the same unit as r below, so a ray of 1.0 just
    // touches the edge of the square.
    std::vector<float> rayAngle(rays), rayLength(rays);
    for (int i = 0; i < rays; ++i) {
        rayAngle[static_cast<std::size_t>(i)] =
            (static_cast<float>(i) + rng.Range(-0.2f, 0.2f)) * 2.0f * kPi / rays;
        rayLength[static_cast<std::size_t>(i)] = rng.Range(0.6f, 1.0f);
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const vec2 d = (vec2(x + 0.5f, y + 0.5f) - centre) / (size * 0.5f);
            const float r = glm::length(d);
            // This lies within -pi to pi while the ray angles run from about 0 to nearly 2 pi, so
            // the plain difference can be more than half a turn.
            const float a = std::atan2(d.y, d.x);
            float rayGlow = 0.0f;
            for (int i = 0; i < rays; ++i) {
                float da =
                    std::fmod(std::abs(a - rayAngle[static_cast<std::size_t>(i)]), 2.0f * kPi);
                // Takes the shorter way round: a pixel at -3.0 and a ray at 3.1 differ by 6.1,
                // which folds to about 0.18. Without it rays would be cut off along the seam of
                // atan2.
                da = std::min(da, 2.0f * kPi - da);
                const float len = rayLength[static_cast<std::size_t>(i)];
                // The ray's half width in radians, narrowing to nothing at its tip: 0.11 halfway
                // along. Past the tip it is negative, and the test below then skips the ray before
                // dividing by it.
                const float widthAt = 0.22f * (1.0f - r / len);
                if (widthAt > 0.0f && r > 0.0f) {
                    const float t = 1.0f - std::min(1.0f, da / widthAt);
                    // Brightness falls off both across the ray and along it. Halfway along and
                    // halfway to the side, t is 0.5 and the glow 0.25 * 0.5 = 0.125. Taking the
                    // maximum keeps overlapping rays near the centre from adding up.
                    rayGlow = std::max(rayGlow, t * t * (1.0f - r / len));
                }
            }
            const float core = std::exp(-r * r * 18.0f);
            const float halo = std::exp(-r * r * 5.0f) * 0.55f;
            // The halo fills in between the rays as a minimum, and the core is added on top. The
            // sum passes 1 near the centre, hence the clamp.
            const float alpha = std::clamp(std::max(rayGlow, halo) + core, 0.0f, 1.0f);
            if (alpha <= 0.002f)
                continue;
            const vec4 hot =
                Mix(Rgb(255, 120, 20), Rgb(255, 230, 120), std::min(1.0f, rayGlow + core));
            // The core, which is 1 at the centre and about 0.01 halfway out, draws the colour to
            // white in the middle alone.
            const vec4 colour = Mix(hot, vec4(1.0f), core);
            c.Blend(x, y, vec4(glm::vec3(colour), alpha), 1.0f);
        }
    return c;
}

// A dark hole with a torn, lighter rim and scorched ring; transparent outside.
Canvas BulletHole() {
    const int size = 128;
    Canvas c(size, size);
    const vec2 centre(size * 0.5f);
    Rng rng(11);
    // Dividing the distance by 16 stretches the edge, so the scorch fades out gradually instead of
    // ending in a line.
    Fill(
        c, Whole(c), [&](vec2 p) { return (SdCircle(p, centre, 40.0f)) / 16.0f; },
        [](vec2) { return vec4(0.08f, 0.07f, 0.06f, 0.55f); });
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 2.0f * kPi / 14.0f + rng.Range(-0.15f, 0.15f);
        // The tears start at radius 14, under the rim disc of radius 20 filled next, so they seem
        // to come out from beneath it.
        const vec2 from = centre + Dir(a) * 14.0f;
        const vec2 to = centre + Dir(a) * rng.Range(26.0f, 40.0f);
        Line(c, from, to, 1.2f, vec4(0.12f, 0.1f, 0.09f, 0.6f));
    }
    Fill(
        c, Whole(c), [&](vec2 p) { return SdCircle(p, centre, 20.0f); },
        [](vec2) { return Rgb(150, 140, 128); });
    // The hole is shifted by about 1.8 pixels; at radius 15 it still fits inside the rim's 20,
    // which leaves a ring from about 3 to 7 pixels thick and so a lit side.
    Fill(
        c, Whole(c), [&](vec2 p) { return SdCircle(p, centre + vec2(1.0f, 1.5f), 15.0f); },
        [&](vec2 p) {
            const float t = glm::length(p - centre) / 15.0f;
            return Mix(Rgb(4, 4, 4), Rgb(40, 36, 32), t);
        });
    return c;
}

// One puff of smoke, white (the material's tint colours it): dense in the middle and thinning
// smoothly to nothing well inside the square, so no edge or corner of the quad ever shows; a
// billowed body from two octaves of noise, stronger toward the rim.
Canvas Smoke() {
    const int size = 128;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to -1 to 1 across the square, so r is 1 at the middle of each
            // side.
            const vec2 d = (vec2(x, y) + 0.5f) / (0.5f * size) - 1.0f;
            const float r = glm::length(d);
            if (r >= 0.98f)
                continue;
            // Reaches zero exactly at 0.98, where the loop starts skipping pixels, so the cut-off
            // leaves no visible edge.
            const float fall = 1.0f - glm::smoothstep(0.0f, 0.98f, r);
            const float billow = Fbm(x, y, size, 4, 3, 61);
            // The noise counts in proportion to r: at the centre the factor is 1 whatever the
            // noise, and further out a noise of 0.65 leaves the falloff as it is while less thins
            // it. The clamp below catches noise that lifts the result over 1.
            const float body = fall * fall * (1.0f - r * 0.7f + r * 0.7f * (0.35f + billow));
            const float shade = 0.82f + 0.18f * Fbm(x, y, size, 3, 2, 62);
            c.Blend(x, y, vec4(shade, shade, shade, std::clamp(body, 0.0f, 1.0f)), 1.0f);
        }
    return c;
}

// A blast's soot on a wall or board: dark at the centre, thinning out in a ragged edge, with
// streaks thrown outward.
Canvas Scorch() {
    const int size = 256;
    Canvas c(size, size);
    const vec2 centre(size * 0.5f);
    Rng rng(23);
    // The edge's raggedness: a few sines of the angle with random phases.
    float phase[5];
    for (float& f : phase)
        f = rng.Range(0.0f, 2.0f * kPi);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const vec2 d = vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f - centre;
            const float a = std::atan2(d.y, d.x);
            // The sines add at most 7 * (1 + 1/2 + 1/3 + 1/4 + 1/5), about 16, so the edge stays
            // between 76 and 108 pixels, inside the canvas's 128.
            float edge = 92.0f;
            // The angle is multiplied by whole numbers (3, 5, 7, 9, 11), so the outline meets
            // itself where atan2 jumps from pi to -pi. A fraction would leave a notch on the left
            // side; the 17 in the soot's streaks is whole for the same reason.
            for (int k = 0; k < 5; ++k)
                edge += 7.0f / static_cast<float>(k + 1) *
                        std::sin(a * static_cast<float>(3 + 2 * k) + phase[k]);
            const float t = glm::length(d) / edge;
            if (t >= 1.0f)
                continue;
            // The streak factor swings between 0.5 and 1, and adding t to its phase bends the
            // streaks slightly as they run outwards.
            const float soot = (1.0f - t * t) * (0.75f + 0.25f * std::sin(a * 17.0f + t * 9.0f));
            c.Blend(x, y, vec4(0.05f, 0.04f, 0.035f, 1.0f), std::clamp(soot * 0.95f, 0.0f, 1.0f));
        }
    for (int i = 0; i < 22; ++i) {
        const float a = rng.Range(0.0f, 2.0f * kPi);
        const vec2 from = centre + Dir(a) * rng.Range(30.0f, 60.0f);
        // Ends at most 124 pixels out, which with a half width of up to 2.5 still fits the canvas.
        // Most streaks pass the ragged edge and show against the clear background.
        const vec2 to = centre + Dir(a) * rng.Range(95.0f, 124.0f);
        Line(c, from, to, rng.Range(1.0f, 2.5f), vec4(0.06f, 0.05f, 0.04f, 0.45f));
    }
    return c;
}

// A see-through disc with a white rim and four arrowheads. The white disc lies under the whole
// dark one, so it lightens the inside as well; the six pixels between the two radii are what shows
// as the rim.
Canvas JoystickBase() {
    const int size = 256;
    Canvas c(size, size);
    const vec2 centre(size * 0.5f);
    const PixelBox all = Whole(c);
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 124.0f); },
        [](vec2) { return vec4(1.0f, 1.0f, 1.0f, 0.55f); });
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 118.0f); },
        [&](vec2 p) {
            const float t = glm::length(p - centre) / 118.0f;
            return Mix(vec4(0.1f, 0.12f, 0.15f, 0.25f), vec4(0.1f, 0.12f, 0.15f, 0.5f), t);
        });
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * kPi / 2.0f;
        // The side vector is the direction turned a quarter, so one triangle serves all four
        // arrows. They span radii 84 to 104, clear of the rim at 118.
        const vec2 dir = Dir(a), side(-dir.y, dir.x);
        const vec2 tip = centre + dir * 104.0f, base = centre + dir * 84.0f;
        Fill(
            c, all,
            [&](vec2 p) {
                return SdTriangle(p, tip, base + side * 14.0f, base - side * 14.0f) - 1.5f;
            },
            [](vec2) { return vec4(1.0f, 1.0f, 1.0f, 0.7f); });
    }
    return c;
}

// A solid knob built from the bottom up: soft shadow, dark edge, lit face and an inner dish. The
// centre sits two pixels high to make room for the shadow below, whose disc reaches y 121 of 128
// before its soft edge.
Canvas JoystickHandle() {
    const int size = 128;
    Canvas c(size, size);
    const vec2 centre(size * 0.5f, size * 0.5f - 2.0f);
    const PixelBox all = Whole(c);
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre + vec2(0.0f, 5.0f), 54.0f) / 8.0f; },
        [](vec2) { return vec4(0.0f, 0.0f, 0.0f, 0.5f); });
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 56.0f); },
        [](vec2) { return Rgb(30, 34, 40); });
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 51.0f); },
        [&](vec2 p) {
            return Mix(Rgb(150, 160, 172), Rgb(70, 78, 90), (p.y - (centre.y - 51.0f)) / 102.0f);
        });
    // The gradient runs the other way from the face's, dark above and light below, so the middle
    // reads as hollowed.
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 30.0f); },
        [&](vec2 p) {
            return Mix(Rgb(60, 66, 76), Rgb(120, 130, 142), (p.y - (centre.y - 30.0f)) / 60.0f);
        });
    return c;
}

// A dark translucent panel with a lighter border and a header band; nine-slice friendly.
Canvas PanelBackground() {
    Canvas c(512, 512);
    const PixelBox all = Whole(c);
    const vec2 centre(256.0f);
    Fill(
        c, all, [&](vec2 p) { return SdRoundBox(p, centre, vec2(250.0f), 40.0f); },
        [](vec2) { return Rgb(150, 170, 190, 0.9f); });
    // Six pixels smaller on each side than the box beneath, which leaves that much of it as the
    // border; the smaller corner radius keeps the border about even round the corners.
    Fill(
        c, all, [&](vec2 p) { return SdRoundBox(p, centre, vec2(244.0f), 35.0f); },
        [](vec2 p) { return Mix(Rgb(34, 42, 54, 0.92f), Rgb(16, 20, 26, 0.92f), p.y / 512.0f); });
    // Cut from the inner box, so the band follows its rounded upper corners and stays off the
    // border; it covers y 12 to 70, where the rule drawn next closes it.
    Fill(
        c, all,
        [&](vec2 p) { return Intersect(SdRoundBox(p, centre, vec2(244.0f), 35.0f), p.y - 70.0f); },
        [](vec2) { return Rgb(255, 255, 255, 0.07f); });
    Line(c, vec2(40.0f, 70.0f), vec2(472.0f, 70.0f), 1.5f, Rgb(255, 170, 60, 0.8f));
    return c;
}

// The menu backdrop: a dark steel gradient with diagonal brushed stripes and a vignette.
Canvas MenuBackground() {
    const int w = 960, h = 540;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const vec2 uv((x + 0.5f) / w - 0.5f, (y + 0.5f) / h - 0.5f);
            // The value depends on x + y alone, so the stripes run diagonally, one about every 70
            // pixels along a row.
            const float stripe = 0.5f + 0.5f * std::sin((x + y) * 0.09f);
            // 1 at the centre, 0.7 at the middle of a side and about 0.4 in the corners, so the
            // lower clamp of 0.3 is not reached at these numbers.
            const float vignette = 1.0f - 1.2f * glm::dot(uv, uv);
            vec4 col = Mix(Rgb(44, 52, 62), Rgb(18, 22, 28), (y + 0.5f) / h);
            col = Mix(col, Rgb(60, 70, 82), stripe * 0.12f);
            col = vec4(glm::vec3(col) * std::clamp(vignette, 0.3f, 1.0f), 1.0f);
            c.Blend(x, y, col, 1.0f);
        }
    return c;
}

// Draws the bar's bordered trough, or the orange fill that goes over it. Both use the same 512x48
// canvas and centre, so they line up when shown in the same rectangle: the fill's half size of
// 246x14 sits two pixels inside the trough's 248x16.
Canvas LoadingBar(bool fill) {
    Canvas c(512, 48);
    const PixelBox all = Whole(c);
    const vec2 centre(256.0f, 24.0f);
    if (!fill) {
        Fill(
            c, all, [&](vec2 p) { return SdRoundBox(p, centre, vec2(252.0f, 20.0f), 20.0f); },
            [](vec2) { return Rgb(150, 170, 190, 0.9f); });
        Fill(
            c, all, [&](vec2 p) { return SdRoundBox(p, centre, vec2(248.0f, 16.0f), 16.0f); },
            [](vec2) { return Rgb(14, 18, 24, 0.95f); });
        return c;
    }
    Fill(
        c, all, [&](vec2 p) { return SdRoundBox(p, centre, vec2(246.0f, 14.0f), 14.0f); },
        [](vec2 p) { return Mix(Rgb(255, 200, 90), Rgb(220, 110, 20), (p.y - 10.0f) / 28.0f); });
    // A highlight on the upper part of the fill, from y 15 to 22.
    Fill(
        c, all,
        [&](vec2 p) {
            return Intersect(SdRoundBox(p, centre, vec2(240.0f, 9.0f), 9.0f), p.y - 22.0f);
        },
        [](vec2) { return vec4(1.0f, 1.0f, 1.0f, 0.3f); });
    return c;
}

// The publisher's mark: a crosshair ring around a stylised cartridge on a dark disc.
Canvas SplashLogo() {
    const int size = 512;
    Canvas c(size, size);
    const PixelBox all = Whole(c);
    const vec2 centre(256.0f);
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre + vec2(0.0f, 10.0f), 220.0f) / 24.0f; },
        [](vec2) { return vec4(0.0f, 0.0f, 0.0f, 0.5f); });
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 230.0f); },
        [](vec2) { return Rgb(255, 160, 40); });
    // Twelve pixels smaller in radius than the orange disc, which is left showing as a ring.
    Fill(
        c, all, [&](vec2 p) { return SdCircle(p, centre, 218.0f); },
        [](vec2 p) { return Mix(Rgb(46, 54, 66), Rgb(14, 17, 22), p.y / 512.0f); });
    // A full circle of radius 160 joined with four bars from 128 to 205 that cross it. Being one
    // shape, it is painted once, with no seams where the bars meet the ring.
    auto reticle = [&](vec2 p) {
        float d = SdArc(p, centre, 160.0f, 9.0f, 0.0f, 2.0f * kPi);
        for (int i = 0; i < 4; ++i) {
            const vec2 dir = Dir(static_cast<float>(i) * kPi / 2.0f);
            d = Union(d, SdSegment(p, centre + dir * 128.0f, centre + dir * 205.0f, 9.0f));
        }
        return d;
    };
    Fill(c, all, reticle, [](vec2) { return Rgb(235, 240, 245); });
    auto round = [&](vec2 p) {
        const float body = SdRoundBox(p, centre + vec2(0.0f, 40.0f), vec2(42.0f, 70.0f), 6.0f);
        // The half disc is cut one pixel below the top of the body, so the two overlap rather than
        // merely touch.
        const float tip = Intersect(SdCircle(p, centre + vec2(0.0f, -30.0f), 42.0f),
                                    p.y - (centre.y - 30.0f) - 1.0f);
        const float point = SdTriangle(p, centre + vec2(-42.0f, -30.0f),
                                       centre + vec2(42.0f, -30.0f), centre + vec2(0.0f, -110.0f));
        return Union(body, Union(tip, point - 4.0f));
    };
    // The dark margin is painted over the reticle and the cartridge over that, which keeps the two
    // apart where they come close.
    Fill(
        c, all, [&](vec2 p) { return round(p) - 5.0f; }, [](vec2) { return Rgb(30, 20, 6); });
    Fill(c, all, round, [&](vec2 p) {
        const float t = (p.x - (centre.x - 42.0f)) / 84.0f;
        const float light = std::exp(-std::pow((t - 0.35f) * 3.0f, 2.0f));
        // One shape in two metals: copper above y 236 and brass below. The split is ten pixels
        // under the top of the straight body, so the bullet appears to sit in the case.
        return p.y < centre.y - 20.0f ? Mix(Rgb(150, 70, 34), Rgb(245, 170, 120), light)
                                      : Mix(Rgb(160, 110, 34), Rgb(255, 228, 140), light);
    });
    return c;
}

} // namespace

// Matches the whole path exactly, case included, and draws the sprite afresh on each call. Names
// listed here win; others go to the range, scope and title drawers in turn, and the first to
// return a picture ends the search. A new sprite needs its line here as well as its drawing
// function.
std::optional<Canvas> DrawEffectSprite(std::string_view path) {
    if (path == "Texture/CartridgeFull")
        return Cartridge(false);
    if (path == "Texture/CartridgeEmpty")
        return Cartridge(true);
    if (path == "Texture/CartridgePistol")
        return PistolRound();
    if (path == "Texture/CartridgeShell")
        return ShotgunShell();
    if (path == "Texture/CartridgeGrenade")
        return GrenadeRound();
    if (path == "Texture/CartridgeBolt")
        return CrossbowBolt();
    if (path == "Texture/ScreenCrack")
        return ScreenCrack();
    if (path == "Texture/MuzzleFlash")
        return MuzzleFlash();
    if (path == "Texture/BulletHole")
        return BulletHole();
    if (path == "Texture/Scorch")
        return Scorch();
    if (path == "Texture/Smoke")
        return Smoke();
    if (path == "Texture/JoystickBase")
        return JoystickBase();
    if (path == "Texture/JoystickHandle")
        return JoystickHandle();
    if (path == "Texture/PanelBackground")
        return PanelBackground();
    if (path == "Texture/MenuBackground")
        return MenuBackground();
    if (path == "Texture/LoadingBarBack")
        return LoadingBar(false);
    if (path == "Texture/LoadingBarFill")
        return LoadingBar(true);
    if (path == "Texture/SplashLogo")
        return SplashLogo();
    if (std::optional<Canvas> range = DrawRangeSprite(path))
        return range;
    if (std::optional<Canvas> scope = DrawScopeSprite(path))
        return scope;
    // The last drawer's answer is returned as it is, so whatever it gives for a path nobody knows
    // is what the caller gets.
    return DrawTitleSprite(path);
}

} // namespace tools
