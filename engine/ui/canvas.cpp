/*
 * Computes a canvas's single scale factor from the screen size and the reference resolution, and
 * registers the canvas's fields by name.
 */
#include "engine/ui/canvas.h"

#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor(glm::vec2 size) const {
    // An empty screen or reference would give a zero or infinite ratio, so the factor falls back
    // to 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || size.x <= 0.0f ||
        size.y <= 0.0f)
        return 1.0f;
    const float ratioW = size.x / referenceResolution.x;
    const float ratioH = size.y / referenceResolution.y;
    // For a 1920×1080 reference on 2560×1080 the ratios are 1.333 and 1: Expand gives 1, Shrink
    // 1.333, and matching at 0.5 the square root of 1.333, about 1.155.
    switch (screenMatchMode) {
    case CanvasScaleMode::Expand:
        return std::min(ratioW, ratioH);
    case CanvasScaleMode::Shrink:
        return std::max(ratioW, ratioH);
    case CanvasScaleMode::MatchWidthOrHeight:
        break;
    }
    // Blending the logarithms keeps the factor symmetric: a screen twice as wide and half as
    // high as the reference gets 1 at match 0.5, not 1.25.
    const float logW = std::log2(ratioW);
    const float logH = std::log2(ratioH);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Register(TypeRegistry& r) {
    r.Component<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("ignoreReservedInsets", &Canvas::ignoreReservedInsets)
        .Field("focusNavigation", &Canvas::focusNavigation);
}

} // namespace engine
