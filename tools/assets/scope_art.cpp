#include "tools/assets/scope_art.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// Opaque near-black (premultiplied) outside the disc; across the rim the darkness fades in over a
// few percent of the radius, with a thin bright ring where the lens meets the tube.
Canvas ScopeLens() {
    const int size = 1024;
    Canvas c(size, size);
    const float centre = static_cast<float>(size) * 0.5f;
    const float radius = static_cast<float>(size) * kScopeLensDisc * 0.5f;
    const float soft = radius * 0.06f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float dark = std::clamp((r - (radius - soft)) / soft, 0.0f, 1.0f);
            c.At(x, y) = vec4(0.015f * dark, 0.015f * dark, 0.018f * dark, dark);
            const float ring = 1.0f - std::min(std::abs(r - (radius - soft * 0.5f)) / 2.0f, 1.0f);
            if (ring > 0.0f)
                c.Blend(x, y, vec4(0.35f, 0.38f, 0.4f, 1.0f), ring * 0.5f);
        }
    return c;
}

} // namespace

std::optional<Canvas> DrawScopeSprite(std::string_view path) {
    if (path == "Texture/ScopeLens")
        return ScopeLens();
    return std::nullopt;
}

} // namespace tools
