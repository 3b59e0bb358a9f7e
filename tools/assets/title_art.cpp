/*
 * Draws the title logo from a signed distance field instead of from filled glyph shapes. The font
 * is loaded from the first standard folder that has it, the word is measured and centred, and each
 * letter's distances are merged into one buffer. The crosshair emblems are computed per pixel as
 * distances on the same scale. One final loop then derives shadow, outline, gradient face and
 * bevel from those distances, painting from back to front.
 */
#include "tools/assets/title_art.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tools {

namespace {

// Tries the distributions' usual font folders in order. The first file that opens decides the
// result: if it is empty the function fails without trying the rest.
bool ReadFont(std::vector<unsigned char>& bytes) {
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
          "/usr/local/share/fonts/DejaVuSans-Bold.ttf"}) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            return !bytes.empty();
        }
    }
    return false;
}

// Eases from 0 at edge0 to 1 at edge1 and is flat at both ends; x = 0.25 between 0 and 1 gives
// 0.156. The edges must differ.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Canvas TitleLogo(const stbtt_fontinfo& font) {
    const int width = 1024, height = 256;
    // Signed distance of the word, in pixels, positive inside.
    std::vector<float> dist(static_cast<std::size_t>(width * height), -64.0f);
    const char* word = "GUNSTAND";
    const float px = 132.0f;
    const float scale = stbtt_ScaleForPixelHeight(&font, px);
    // Distances reach 14 pixels beyond a letter, which must cover the widest effect below, the
    // shadow's 10-pixel falloff.
    const int padding = 14;
    // About 9.14 byte steps per pixel, with 128 on the outline, so the byte reaches 0 right at the
    // padding's edge.
    const float perPixel = 128.0f / static_cast<float>(padding);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // Lay the word out to measure it, then centre it.
    float advance = 0.0f;
    for (const char* c = word; *c; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font, *c, &adv, &lsb);
        advance += static_cast<float>(adv) * scale;
        // The last letter has no neighbour to kern against. The drawing loop must advance the same
        // way, or the word would be off centre.
        if (c[1])
            advance += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, c[0], c[1])) * scale;
    }
    float pen = 0.5f * (static_cast<float>(width) - advance);
    // Font units point up and `descent` is negative, while canvas y points down; adding part of
    // ascent + descent therefore lowers the baseline to centre the letters.
    const float baseline = 0.5f * static_cast<float>(height) +
                           0.5f * static_cast<float>(ascent + descent) * scale * 0.72f;
    for (const char* c = word; *c; ++c) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&font, scale, *c, padding, 128, perPixel, &w, &h, &xoff, &yoff);
        // stb_truetype returns null for a glyph without a shape; the pen still advances past it.
        if (sdf) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int cx = static_cast<int>(pen) + xoff + x;
                    const int cy = static_cast<int>(baseline) + yoff + y;
                    if (cx < 0 || cy < 0 || cx >= width || cy >= height)
                        continue;
                    // Turns the byte back into pixels: 128 is the edge, 0 is 14 pixels outside.
                    const float d = (static_cast<float>(sdf[y * w + x]) - 128.0f) / perPixel;
                    float& to = dist[static_cast<std::size_t>(cy * width + cx)];
                    // Padded glyph boxes overlap, so the larger distance wins; plain assignment
                    // would let one letter's padding erase its neighbour's edge.
                    to = std::max(to, d);
                }
            stbtt_FreeSDF(sdf, nullptr);
        }
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font, *c, &adv, &lsb);
        pen += static_cast<float>(adv) * scale;
        if (c[1])
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, c[0], c[1])) * scale;
    }
    auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return -64.0f;
        return dist[static_cast<std::size_t>(y * width + x)];
    };
    // The crosshair emblems either side, as distances too (rings and ticks).
    const float left = 0.5f * (static_cast<float>(width) - advance) - 70.0f;
    const float right = 0.5f * (static_cast<float>(width) + advance) + 70.0f;
    const float mid = 0.5f * static_cast<float>(height);
    auto emblem = [&](vec2 p) {
        float d = -1e9f;
        for (const float cx : {left, right}) {
            const vec2 c(cx, mid);
            // Negated because the buffer counts inside as positive; the maximum joins the shapes.
            // The ring runs from radius 32 to 44.
            d = std::max(d, -(std::abs(SdCircle(p, c, 38.0f)) - 6.0f));
            d = std::max(d, -SdSegment(p, c + vec2(-54.0f, 0.0f), c + vec2(-20.0f, 0.0f), 4.0f));
            d = std::max(d, -SdSegment(p, c + vec2(20.0f, 0.0f), c + vec2(54.0f, 0.0f), 4.0f));
            d = std::max(d, -SdSegment(p, c + vec2(0.0f, -54.0f), c + vec2(0.0f, -20.0f), 4.0f));
            d = std::max(d, -SdSegment(p, c + vec2(0.0f, 20.0f), c + vec2(0.0f, 54.0f), 4.0f));
            d = std::max(d, -SdCircle(p, c, 6.0f));
        }
        return d;
    };
    Canvas canvas(width, height);
    const float top = mid - 0.36f * px, bottom = mid + 0.36f * px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float d = std::max(at(x, y), emblem(p));
            // Sampling 6 left and 8 up moves the shadow right and down.
            const float shadow = std::max(at(x - 6, y - 8), emblem(p - vec2(6.0f, 8.0f)));
            canvas.Blend(x, y, vec4(0.0f, 0.0f, 0.0f, 0.5f), Smooth(-10.0f, 2.0f, shadow));
            // The outline reaches about 7 pixels out, with a one-pixel soft edge. The face,
            // blended later, covers its inner part.
            canvas.Blend(x, y, Rgb(26, 20, 16), Smooth(-7.5f, -6.5f, d));
            const float t = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
            vec4 face = Mix(Rgb(255, 214, 110), Rgb(222, 104, 18), t);
            // A bevel: lighter just inside the upper edges, darker inside the lower ones.
            const float gy = at(x, y - 2) - at(x, y + 2);
            const float rim = 1.0f - Smooth(0.0f, 5.0f, d);
            face = Mix(face, gy < 0.0f ? Rgb(255, 246, 210) : Rgb(150, 60, 10),
                       std::min(0.7f, rim * std::abs(gy) * 0.35f));
            canvas.Blend(x, y, face, Smooth(-0.5f, 0.5f, d));
        }
    return canvas;
}

} // namespace

std::optional<Canvas> DrawTitleSprite(std::string_view path) {
    if (path != "Texture/TitleLogo")
        return std::nullopt;
    std::vector<unsigned char> bytes;
    stbtt_fontinfo font;
    // stb_truetype keeps a pointer into `bytes` rather than a copy, so the buffer must live until
    // TitleLogo returns.
    if (!ReadFont(bytes) || !stbtt_InitFont(&font, bytes.data(), 0)) {
        std::fprintf(stderr, "gunstand-assets: no DejaVu Sans Bold in the standard font folders "
                             "for the title logo — install fonts-dejavu-core\n");
        return std::nullopt;
    }
    return TitleLogo(font);
}

} // namespace tools
