/*
 * Turns an image's fill settings into the fraction to draw and registers its fields along with
 * those shared by graphics.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace engine {

float Image::DrawnFraction() const {
    // With Horizontal, a fillAmount of 1.3 gives 1; None ignores it.
    return fillMethod == FillMethod::None ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::Register(TypeRegistry& r) {
    auto b = r.Component<Image>("Image");
    RegisterGraphicFields(b);
    b.Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("ignoreSafeArea", &Image::ignoreSafeArea);
}

} // namespace engine
