// A small anti-aliased rasteriser for the sprite generator: an RGBA float canvas, signed-distance
// shapes (circles, rounded boxes, segments, triangles, arcs) and fills whose edge coverage comes
// from the distance, so every shape is smooth at any size without supersampling.
//
// Sections: Canvas; distance functions; Fill and paints; PNG output.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

using glm::vec2;
using glm::vec4;

/// An image of premultiplied RGBA floats, rows top to bottom; pixel centres at (x + 0.5, y + 0.5).
class Canvas {
public:
    /// A transparent canvas of `width` × `height` pixels.
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    /// The premultiplied pixel at (x, y); no bounds check.
    vec4& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const vec4& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    /// Composites straight-alpha `color` over pixel (x, y), scaled by `coverage` (0..1).
    void Blend(int x, int y, vec4 color, float coverage);
    /// Adds straight-alpha `color` × coverage (glows, flashes).
    void Add(int x, int y, vec4 color, float coverage);
    /// Straight-alpha RGBA8, top row first (what a PNG holds).
    std::vector<std::uint8_t> ToRgba8() const;
    /// Draws `src` with its top-left corner at (x, y), scaled by `scale` (nearest sample).
    void Paste(const Canvas& src, int x, int y, float scale);

private:
    int width_;
    int height_;
    std::vector<vec4> pixels_;
};

// --- distance functions: negative inside, in the units of p --------------------------------

/// Distance to a circle of radius `r` about `c`.
float SdCircle(vec2 p, vec2 c, float r);
/// Distance to a box of half extents `half` about `c` with corner radius `r`.
float SdRoundBox(vec2 p, vec2 c, vec2 half, float r);
/// Distance to the segment a–b thickened to half width `w`.
float SdSegment(vec2 p, vec2 a, vec2 b, float w);
/// Distance to the triangle a, b, c (either winding).
float SdTriangle(vec2 p, vec2 a, vec2 b, vec2 c);
/// Distance to a ring of radius `r` and half width `w` about `c`, kept where the angle from +x
/// (counter-clockwise, y up, radians) lies within [from, to].
float SdArc(vec2 p, vec2 c, float r, float w, float from, float to);
/// `p` turned by `angle` radians about `c` (for drawing a shape turned the other way).
vec2 Rotate(vec2 p, vec2 c, float angle);

/// Union, intersection and difference of two distances.
inline float Union(float a, float b) {
    return a < b ? a : b;
}
inline float Intersect(float a, float b) {
    return a > b ? a : b;
}
inline float Subtract(float a, float b) {
    return a > -b ? a : -b;
}

// --- fills -----------------------------------------------------------------------------------

/// Edge coverage for a distance in pixels (1 inside, 0 outside, a one-pixel ramp between).
inline float Coverage(float distancePx) {
    const float c = 0.5f - distancePx;
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

/// A rectangle of pixels to visit: [x0, x1) × [y0, y1), clipped to the canvas.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Fills every pixel of `box` whose centre the shape covers. `sdf(vec2 pixelCentre)` returns
/// the distance in pixels; `paint(vec2 pixelCentre)` the straight-alpha colour there.
template <class Sdf, class Paint>
void Fill(Canvas& canvas, PixelBox box, Sdf&& sdf, Paint&& paint) {
    const int x0 = box.x0 < 0 ? 0 : box.x0, y0 = box.y0 < 0 ? 0 : box.y0;
    const int x1 = box.x1 > canvas.width() ? canvas.width() : box.x1;
    const int y1 = box.y1 > canvas.height() ? canvas.height() : box.y1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float c = Coverage(sdf(p));
            if (c > 0.0f)
                canvas.Blend(x, y, paint(p), c);
        }
}

/// The whole canvas as a PixelBox.
inline PixelBox Whole(const Canvas& c) {
    return {0, 0, c.width(), c.height()};
}

/// The alpha of `src` spread by a Gaussian of radius `reach` pixels (sigma reach / 2.5), on a
/// grid grown by `reach` on every side: (width + 2 reach) × (height + 2 reach), rows top down.
/// Soft glows and shadows come from it without the steps of a sparse sample grid.
std::vector<float> BlurredAlpha(const Canvas& src, int reach);

/// Linear interpolation of colours.
inline vec4 Mix(vec4 a, vec4 b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}
/// A colour from 0–255 components.
inline vec4 Rgb(int r, int g, int b, float a = 1.0f) {
    return vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a);
}

// --- output ----------------------------------------------------------------------------------

/// Writes the canvas as a PNG; false (after printing why to stderr) when it cannot.
bool WritePng(const Canvas& canvas, const std::string& path);

} // namespace tools
