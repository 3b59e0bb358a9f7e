// Button bodies and the control list reader.
#include "tools/assets/button_art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace tools {

namespace {

// Turns control list lines into checked entries, and an entry into one finished sprite.
// ReadControls rejects unknown glyphs, shapes and palettes, so DrawButton can look the palette up
// again without testing the result. DrawButton takes its geometry from LayoutFor and paints back
// to front: shadow, rim, face, inset or gloss, then the gun picture or the pictogram. A pressed
// sprite moves body and artwork down by the same 4 pixels, so they stay aligned.
struct Palette {
    vec4 base;
    vec4 accent;
};

// Writes out on a match and leaves it untouched on a miss, so the caller must test the result or
// pass a name already checked with IsPalette.
bool FindPalette(const std::string& name, Palette& out) {
    static const std::pair<const char*, Palette> kPalettes[] = {
        {"red", {Rgb(196, 38, 34), Rgb(255, 226, 120)}},
        {"amber", {Rgb(214, 128, 24), Rgb(255, 240, 170)}},
        {"steel", {Rgb(66, 80, 96), Rgb(120, 220, 255)}},
        {"blue", {Rgb(34, 104, 196), Rgb(150, 230, 255)}},
        {"green", {Rgb(44, 150, 66), Rgb(200, 255, 170)}},
        {"teal", {Rgb(24, 140, 140), Rgb(170, 255, 240)}},
        {"purple", {Rgb(110, 64, 170), Rgb(240, 200, 255)}},
        {"gunmetal", {Rgb(52, 58, 66), Rgb(255, 170, 60)}},
    };
    for (const auto& [n, p] : kPalettes)
        if (name == n)
            return out = p, true;
    return false;
}

// The size of amount is the share of the way to white or black: -0.6 leaves 40% of each colour
// channel, 0.28 goes 28% of the way to white.
vec4 Shade(vec4 c, float amount) {
    // amount > 0 lightens towards white, < 0 darkens towards black; alpha kept.
    const glm::vec3 rgb(c);
    const glm::vec3 to = amount > 0.0f ? glm::vec3(1.0f) : glm::vec3(0.0f);
    return vec4(glm::mix(rgb, to, std::abs(amount)), c.a);
}

struct Layout {
    int width = 256, height = 256;
    vec2 centre{128.0f, 124.0f};
    vec2 half{108.0f, 108.0f};
    float radius = 36.0f;
    // Where the pictogram sits, its unit size in pixels, and the unit box it is drawn within.
    vec2 glyphCentre{128.0f, 124.0f};
    float glyphScale = 72.0f;
    vec2 glyphLo{-1.0f, -1.0f}, glyphHi{1.0f, 1.0f};
};

// The border drawn round a body's face (pixels).
constexpr float kRim = 5.0f;
// Room kept between a gun silhouette and the inside of the wide body's border: above and
// below, and along (clear of the rounded ends).
constexpr vec2 kGunMargin{44.0f, 10.0f};
// The largest a silhouette is drawn (pixels a unit), so a small gun is not blown up.
constexpr float kGunMaxScale = 150.0f;

Layout LayoutFor(const ControlEntry& c) {
    Layout l;
    switch (c.shape) {
    case ButtonShape::Round:
        l.radius = l.half.x;
        break;
    case ButtonShape::Square:
        break;
    case ButtonShape::Wide:
        l.width = 512;
        l.height = 160;
        l.centre = vec2(256.0f, 76.0f);
        l.half = vec2(244.0f, 64.0f);
        l.radius = 40.0f;
        if (IsGunGlyph(c.glyph) && !c.icon) {
            // The silhouette's own extent, fitted inside the face with a margin and centred
            // on it: a nominal extent let a tall part (a carry handle) run over the border.
            GlyphBounds(c.glyph, l.glyphLo, l.glyphHi);
            const vec2 size = l.glyphHi - l.glyphLo;
            const vec2 room = 2.0f * (l.half - vec2(kRim) - kGunMargin);
            l.glyphScale = std::min({kGunMaxScale, room.x / size.x, room.y / size.y});
            const vec2 mid = 0.5f * (l.glyphLo + l.glyphHi);
            l.glyphCentre = l.centre + vec2(-mid.x, mid.y) * l.glyphScale;
        } else if (!IsGunGlyph(c.glyph)) {
            // Pictogram on the left; the scene's label text fills the rest.
            l.glyphCentre = vec2(84.0f, 76.0f);
            l.glyphScale = 56.0f;
        }
        break;
    }
    return l;
}

} // namespace

bool IsPalette(const std::string& name) {
    Palette p;
    return FindPalette(name, p);
}

// Appends to out, so names already in it count as duplicates, and after a failure the entries from
// earlier lines remain. The icon stays null here; DrawButton looks at icon and not at model, so
// the picture has to be set in between.
bool ReadControls(const std::string& path, std::vector<ControlEntry>& out, std::string& error) {
    std::ifstream in(path);
    if (!in)
        return error = path + ": cannot read the control list", false;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string name, glyph, shape, palette, model, extra;
        if (!(words >> name))
            continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        // The order of reads matters: three words must follow the name, a fifth word is the
        // optional model, and a sixth is an error. With four words the model read fails harmlessly
        // and leaves model empty.
        if (!(words >> glyph >> shape >> palette) || ((words >> model) && (words >> extra)))
            return error = where + "expected \"Name glyph shape palette [model]\"", false;
        ControlEntry c;
        c.name = name;
        c.model = model;
        if (!GlyphByName(glyph, c.glyph))
            return error = where + "unknown glyph \"" + glyph + "\"", false;
        if (shape == "round")
            c.shape = ButtonShape::Round;
        else if (shape == "square")
            c.shape = ButtonShape::Square;
        else if (shape == "wide")
            c.shape = ButtonShape::Wide;
        else
            return error = where + "shape must be round, square or wide, not \"" + shape + "\"",
                   false;
        if (!IsPalette(palette))
            return error = where + "unknown palette \"" + palette + "\"", false;
        c.palette = palette;
        for (const ControlEntry& seen : out)
            if (seen.name == name)
                return error = where + "\"" + name + "\" is listed twice", false;
        out.push_back(std::move(c));
    }
    return true;
}

Canvas DrawButton(const ControlEntry& control, bool on) {
    const Layout l = LayoutFor(control);
    Palette pal;
    FindPalette(control.palette, pal);
    Canvas canvas(l.width, l.height);
    const PixelBox all = Whole(canvas);

    // Pressed: the body sinks, so its shadow shrinks.
    const vec2 centre = l.centre + vec2(0.0f, on ? 4.0f : 0.0f);
    auto body = [&](vec2 p, float grow) {
        return SdRoundBox(p, centre, l.half + vec2(grow), l.radius + grow);
    };
    const float top = centre.y - l.half.y, height = 2.0f * l.half.y;

    // Soft drop shadow.
    const float soft = on ? 6.0f : 12.0f;
    const vec2 shadowOffset(0.0f, on ? 2.0f : 7.0f);
    Fill(
        canvas, all, [&](vec2 p) { return body(p - shadowOffset, 0.0f) / soft; },
        [&](vec2) { return vec4(0.0f, 0.0f, 0.0f, on ? 0.35f : 0.45f); });

    // Border, then the gradient face inside it.
    const vec4 rim = Shade(pal.base, -0.6f);
    Fill(
        canvas, all, [&](vec2 p) { return body(p, 0.0f); }, [&](vec2) { return rim; });
    const vec4 faceTop = on ? Shade(pal.base, -0.42f) : Shade(pal.base, 0.28f);
    const vec4 faceBottom = on ? Shade(pal.base, -0.12f) : Shade(pal.base, -0.22f);
    Fill(
        canvas, all, [&](vec2 p) { return body(p, -kRim); },
        [&](vec2 p) { return Mix(faceTop, faceBottom, (p.y - top) / height); });

    if (on) {
        // Inset: a shadow band along the inner top edge.
        Fill(
            canvas, all,
            [&](vec2 p) {
                const float inside = body(p, -kRim);
                const float below = body(p - vec2(0.0f, 10.0f), -kRim);
                return Intersect(inside, -below) / 2.0f;
            },
            [&](vec2) { return vec4(0.0f, 0.0f, 0.0f, 0.35f); });
    } else {
        // Gloss: a light crescent across the upper half, fading downwards.
        Fill(
            canvas, all,
            [&](vec2 p) { return Intersect(body(p, -9.0f), p.y - (top + height * 0.45f)); },
            [&](vec2 p) {
                const float t = (p.y - top) / (height * 0.45f);
                return vec4(1.0f, 1.0f, 1.0f, 0.22f * (1.0f - t));
            });
    }

    if (control.icon) {
        // The gun's own picture, centred: a drop shadow at rest, an accent glow when lit.
        const Canvas& icon = *control.icon;
        const int x0 = (l.width - icon.width()) / 2,
                  y0 = (l.height - icon.height()) / 2 - 4 + (on ? 4 : 0);
        const int reach = 12;
        // Glow: the icon's coverage blurred, boosted so it stays bright near the edge and
        // fades smoothly to nothing at its reach.
        const std::vector<float> glow = on ? BlurredAlpha(icon, reach) : std::vector<float>();
        const int glowWidth = icon.width() + 2 * reach;
        for (int y = -reach; y < icon.height() + reach; ++y)
            for (int x = -reach; x < icon.width() + reach; ++x) {
                const int cx = x0 + x, cy = y0 + y;
                if (cx < 0 || cy < 0 || cx >= canvas.width() || cy >= canvas.height())
                    continue;
                if (on) {
                    const float a = glow[static_cast<std::size_t>(y + reach) * glowWidth +
                                         static_cast<std::size_t>(x + reach)];
                    const float t = std::min(1.0f, a * 3.0f);
                    canvas.Add(cx, cy, pal.accent, 0.45f * t * (2.0f - t));
                } else {
                    const int sx = x, sy = y - 3;
                    if (sx >= 0 && sy >= 0 && sx < icon.width() && sy < icon.height())
                        canvas.Blend(cx, cy, vec4(0.0f, 0.0f, 0.0f, 0.45f), icon.At(sx, sy).a);
                }
            }
        canvas.Paste(icon, x0, y0, 1.0f);
        return canvas;
    }
    if (control.glyph == Glyph::None)
        return canvas;

    if (control.shape == ButtonShape::Wide && !IsGunGlyph(control.glyph)) {
        // A darker medallion behind the pictogram, and a groove before the label area.
        const vec2 mc = l.glyphCentre + vec2(0.0f, on ? 4.0f : 0.0f);
        Fill(
            canvas, all, [&](vec2 p) { return SdCircle(p, mc, 54.0f); },
            [&](vec2) { return vec4(0.0f, 0.0f, 0.0f, on ? 0.3f : 0.22f); });
        Fill(
            canvas, all,
            [&](vec2 p) {
                return SdRoundBox(p, vec2(150.0f, centre.y), vec2(1.5f, l.half.y - 18.0f), 1.5f);
            },
            [&](vec2) { return vec4(0.0f, 0.0f, 0.0f, 0.25f); });
    }

    const vec2 gc = l.glyphCentre + vec2(0.0f, on ? 4.0f : 0.0f);
    const float s = l.glyphScale;
    auto glyph = [&](vec2 p) {
        const vec2 u((p.x - gc.x) / s, (gc.y - p.y) / s);
        return GlyphDistance(control.glyph, u) * s;
    };
    // Only the glyph's box, grown by the glow's reach, is visited.
    const float reach = 16.0f;
    const PixelBox near{static_cast<int>(gc.x + l.glyphLo.x * s - reach),
                        static_cast<int>(gc.y - l.glyphHi.y * s - reach),
                        static_cast<int>(gc.x + l.glyphHi.x * s + reach) + 1,
                        static_cast<int>(gc.y - l.glyphLo.y * s + reach) + 1};
    if (on) {
        // Glow around the lit pictogram.
        for (int y = std::max(0, near.y0); y < std::min(canvas.height(), near.y1); ++y)
            for (int x = std::max(0, near.x0); x < std::min(canvas.width(), near.x1); ++x) {
                const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float d = glyph(p);
                if (d > 0.0f && d < reach && body(p, -kRim) < 0.0f) {
                    const float t = 1.0f - d / reach;
                    canvas.Add(x, y, pal.accent, 0.45f * t * t);
                }
            }
    } else {
        Fill(
            canvas, near, [&](vec2 p) { return glyph(p - vec2(0.0f, 3.0f)); },
            [&](vec2) { return vec4(0.0f, 0.0f, 0.0f, 0.45f); });
    }
    const vec4 ink = on ? pal.accent : vec4(0.97f, 0.97f, 0.95f, 1.0f);
    const vec4 inkLow = on ? Shade(pal.accent, -0.1f) : vec4(0.82f, 0.84f, 0.86f, 1.0f);
    Fill(canvas, near, glyph,
         [&](vec2 p) { return Mix(ink, inkLow, (p.y - (gc.y - s)) / (2.0f * s)); });
    return canvas;
}

} // namespace tools
