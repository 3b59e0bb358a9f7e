// Canvas: the root of a screen-space UI tree; maps the reference resolution to the screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/world.h"

#include <glm/glm.hpp>

namespace engine {

class TypeRegistry;

/// Lays its children out in screen space. Sizes and positions below it are in reference units
/// (a 1920×1080 design), scaled to the screen by one factor that blends matching the width and
/// matching the height, like a phone UI that keeps its look in portrait and landscape.
class Canvas : public Component {
public:
    /// The design resolution children are authored in.
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    /// 0 scales with the width, 1 with the height; in between blends the two (logarithmically).
    float matchWidthOrHeight = 0.5f;
    /// Canvases with a higher order are drawn later, so they are on top and take presses first.
    int sortingOrder = 0;

    /// Screen pixels per reference unit for a screen of `screen` pixels.
    float ScaleFactor(const Screen& screen) const;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
