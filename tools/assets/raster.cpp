// Canvas compositing, the distance functions and PNG output (stb_image_write).
#include "tools/assets/raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

// Starts fully transparent. Pixels are kept premultiplied, with the colour already scaled by its
// alpha, and the compositing below relies on that.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), vec4(0.0f)) {}

// Lays a straight-alpha colour over the pixel. Opaque white at coverage 0.5 on an empty pixel
// stores 0.5 in all four channels. The coordinates must lie on the canvas; callers do the
// clipping.
void Canvas::Blend(int x, int y, vec4 color, float coverage) {
    const float a = color.a * coverage;
    vec4& d = At(x, y);
    d = vec4(glm::vec3(color) * a, a) + d * (1.0f - a);
}

// Adds light instead of covering what is there. Alpha grows along with the colour, and the sum is
// capped at 1.
void Canvas::Add(int x, int y, vec4 color, float coverage) {
    const float a = color.a * coverage;
    vec4& d = At(x, y);
    d += vec4(glm::vec3(color) * a, a);
    d = glm::min(d, vec4(1.0f));
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    auto byte = [](float v) {
        // Clamping comes before the cast, so a value outside 0..1 cannot wrap round in the byte.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const vec4 p = pixels_[i];
        // Back to straight alpha; a transparent pixel keeps black so edges do not fringe.
        const glm::vec3 rgb = p.a > 1e-5f ? glm::vec3(p) / p.a : glm::vec3(0.0f);
        out[i * 4 + 0] = byte(rgb.r);
        out[i * 4 + 1] = byte(rgb.g);
        out[i * 4 + 2] = byte(rgb.b);
        out[i * 4 + 3] = byte(p.a);
    }
    return out;
}

// Composites a scaled copy with its top left corner at (x, y), taking the nearest source pixel at
// or before each position: at scale 2, column 7 reads source column 3. Parts that fall off this
// canvas are dropped.
void Canvas::Paste(const Canvas& src, int x, int y, float scale) {
    const int w = static_cast<int>(static_cast<float>(src.width()) * scale);
    const int h = static_cast<int>(static_cast<float>(src.height()) * scale);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int dx = x + i, dy = y + j;
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_)
                continue;
            // Rounding in the division could land one past the last column, hence the limit.
            const int sx =
                std::min(src.width() - 1, static_cast<int>(static_cast<float>(i) / scale));
            const int sy =
                std::min(src.height() - 1, static_cast<int>(static_cast<float>(j) / scale));
            const vec4 s = src.At(sx, sy);
            vec4& d = At(dx, dy);
            // The source is premultiplied as well, so it is added without another multiplication
            // by its alpha.
            d = s + d * (1.0f - s.a);
        }
}

// Like the other Sd functions, negative inside the shape, zero on its edge and positive outside,
// in pixels.
float SdCircle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// `half` includes the rounded corners: the box is shrunk by r and then grown again. With half (10,
// 5), r 2 and a point 13 to the right of the centre, q is (5, -3) and the result is 5 - 2 = 3.
float SdRoundBox(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A stroke with round ends, where w is half its thickness. The nearest point on the line is held
// between a and b; if they coincide, the shape is a circle round a.
float SdSegment(vec2 p, vec2 a, vec2 b, float w) {
    const vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - w;
}

// Each d pairs the squared distance to an edge with the side of it p lies on. The componentwise
// minimum keeps the nearest distance, and its y is positive only when p is inside all three edges.
// The corners must be distinct, since each edge's squared length is a divisor.
float SdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    const vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    auto seg = [](vec2 v, vec2 e) {
        return v - e * std::clamp(glm::dot(v, e) / glm::dot(e, e), 0.0f, 1.0f);
    };
    const vec2 pq0 = seg(v0, e0), pq1 = seg(v1, e1), pq2 = seg(v2, e2);
    // Takes the sign of the winding, so the corners may be given in either order.
    const float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
    const vec2 d0(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x));
    const vec2 d1(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x));
    const vec2 d2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x));
    const vec2 d = glm::min(glm::min(d0, d1), d2);
    return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : -1.0f);
}

float SdArc(vec2 p, vec2 c, float r, float w, float from, float to) {
    const vec2 q = p - c;
    float angle = std::atan2(q.y, q.x);
    // Measure the angle from `from`, so a range that crosses ±π works.
    const float twoPi = 6.28318530718f;
    // fmod keeps the sign of its first argument, hence the correction. With from 3, to 4 and an
    // angle of -2.5, rel goes from -5.5 to about 0.78, which is within the span of 1.
    float rel = std::fmod(angle - from, twoPi);
    if (rel < 0.0f)
        rel += twoPi;
    const float span = to - from;
    if (rel <= span)
        return std::abs(glm::length(q) - r) - w;
    // Outside the span: the nearer of the two end caps.
    const vec2 a = c + r * vec2(std::cos(from), std::sin(from));
    const vec2 b = c + r * vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - a), glm::length(p - b)) - w;
}

// A positive angle turns +x towards +y, which looks clockwise because rows run downwards.
vec2 Rotate(vec2 p, vec2 c, float angle) {
    const float s = std::sin(angle), k = std::cos(angle);
    const vec2 q = p - c;
    return c + vec2(k * q.x - s * q.y, s * q.x + k * q.y);
}

bool WritePng(const Canvas& canvas, const std::string& path) {
    const std::vector<std::uint8_t> rgba = canvas.ToRgba8();
    if (!stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, rgba.data(),
                        canvas.width() * 4)) {
        std::fprintf(stderr, "gunstand-assets: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

// The result is larger than `src` by `reach` on every side, so source pixel (x, y) sits at column
// x + reach, row y + reach, and indexing it needs the grown width.
std::vector<float> BlurredAlpha(const Canvas& src, int reach) {
    const int w = src.width() + 2 * reach, h = src.height() + 2 * reach;
    std::vector<float> kernel(static_cast<std::size_t>(2 * reach + 1));
    // The kernel ends at 2.5 sigma for larger reaches: a reach of 10 gives a sigma of 4.
    const float sigma = std::max(1.0f, static_cast<float>(reach) / 2.5f);
    float sum = 0.0f;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel[static_cast<std::size_t>(i + reach)] =
            std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
    // Weights that sum to 1 keep the inside of a wide opaque area at full alpha.
    for (float& k : kernel)
        k /= sum;
    // Rows first (into the grown grid), then columns: the Gaussian is separable.
    std::vector<float> rows(static_cast<std::size_t>(w) * h, 0.0f), out(rows.size(), 0.0f);
    // Only source rows are filtered; the added rows above and below stay zero until the column
    // pass spreads into them.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0.0f;
            for (int i = -reach; i <= reach; ++i) {
                // Shifts from the grown grid back to source columns; those outside count as
                // transparent.
                const int sx = x - reach + i;
                if (sx >= 0 && sx < src.width())
                    a += kernel[static_cast<std::size_t>(i + reach)] * src.At(sx, y).a;
            }
            rows[static_cast<std::size_t>(y + reach) * w + x] = a;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0.0f;
            for (int i = -reach; i <= reach; ++i) {
                const int sy = y + i;
                if (sy >= 0 && sy < h)
                    a += kernel[static_cast<std::size_t>(i + reach)] *
                         rows[static_cast<std::size_t>(sy) * w + x];
            }
            out[static_cast<std::size_t>(y) * w + x] = a;
        }
    return out;
}

} // namespace tools
