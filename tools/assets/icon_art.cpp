// The application icon: see icon_art.h. Drawn in a unit space (y up, −1..1 across the icon).
#include "tools/assets/icon_art.h"

#include "tools/assets/glyphs.h"

namespace tools {

Canvas DrawIcon(int size) {
    Canvas canvas(size, size);
    const PixelBox all = Whole(canvas);
    const float half = static_cast<float>(size) * 0.5f;
    auto unit = [half](vec2 p) { return vec2((p.x - half) / half, (half - p.y) / half); };
    // Unit distances to pixels.
    auto px = [half](float d) { return d * half; };

    // Background: a dark rounded square with a slight top-to-bottom gradient.
    Fill(
        canvas, all,
        [&](vec2 p) { return px(SdRoundBox(unit(p), vec2(0.0f), vec2(0.94f), 0.28f)); },
        [&](vec2 p) {
            return Mix(Rgb(58, 64, 76), Rgb(24, 26, 32), p.y / static_cast<float>(size));
        });

    // Target rings, right of centre and a little high; the gun aims at them.
    const vec2 target(0.38f, 0.32f);
    const vec4 red = Rgb(214, 48, 40), white = Rgb(236, 236, 232);
    const float rings[] = {0.5f, 0.36f, 0.22f, 0.09f};
    for (int i = 0; i < 4; ++i)
        Fill(
            canvas, all, [&, i](vec2 p) { return px(SdCircle(unit(p), target, rings[i])); },
            [&, i](vec2) { return i % 2 == 0 ? red : white; });

    // The pistol, lower left, with a dark outline so it reads over the rings at small sizes.
    auto gun = [&](vec2 p) {
        const vec2 u = (unit(p) - vec2(-0.18f, -0.34f)) / 0.78f;
        return GlyphDistance(Glyph::Pistol, u) * 0.78f;
    };
    const float outline = size <= 32 ? 1.0f / half : 0.05f;
    Fill(
        canvas, all, [&](vec2 p) { return px(gun(p) - outline); },
        [&](vec2) { return Rgb(12, 12, 16); });
    Fill(
        canvas, all, [&](vec2 p) { return px(gun(p)); },
        [&](vec2 p) {
            return Mix(Rgb(200, 204, 212), Rgb(120, 126, 136), p.y / static_cast<float>(size));
        });
    return canvas;
}

} // namespace tools
