#include "engine/ui/canvas.h"

#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor(const Screen& screen) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.width <= 0 ||
        screen.height <= 0)
        return 1.0f;
    // Blending the logarithms keeps the factor symmetric: a screen twice as wide and half as
    // high as the reference gets 1 at match 0.5, not 1.25.
    const float logW = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Register(TypeRegistry& r) {
    r.Component<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

} // namespace engine
