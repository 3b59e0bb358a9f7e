// Canvas: the root of a screen-space UI tree; maps the reference resolution to the screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_enum_codec.h"

#include <glm/glm.hpp>

namespace engine {

class TypeRegistry;

/// How a canvas turns the screen's shape into its one scale factor.
enum class CanvasScaleMode {
    /// Blends matching the width and matching the height by `matchWidthOrHeight`.
    MatchWidthOrHeight,
    /// The whole reference rectangle fits on the screen: the smaller of the two ratios. A
    /// design kept inside the reference rectangle is never cut off; a wider or taller screen
    /// adds room at the sides or at the top and bottom.
    Expand,
    /// The reference rectangle covers the screen: the larger of the two ratios.
    Shrink
};

inline constexpr std::array<std::string_view, 3> kCanvasScaleModeNames{"MatchWidthOrHeight",
                                                                       "Expand", "Shrink"};
ENGINE_UI_ENUM_CODEC(CanvasScaleMode, kCanvasScaleModeNames);

/// Lays its children out in screen space. Sizes and positions below it are in reference units
/// (a 1920×1080 design), scaled to the screen by one factor. A root canvas fills the screen less
/// the platform's safe-area insets and the UI's reserved insets (UiSystem).
class Canvas : public Component {
public:
    /// The design resolution children are authored in.
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    /// How the scale factor follows the screen's shape.
    CanvasScaleMode screenMatchMode = CanvasScaleMode::Expand;
    /// For MatchWidthOrHeight: 0 scales with the width, 1 with the height; in between blends the
    /// two (logarithmically).
    float matchWidthOrHeight = 0.5f;
    /// Canvases with a higher order are drawn later, so they are on top and take presses first.
    int sortingOrder = 0;
    /// True for the canvas of the overlay that reserves insets (a banner): it keeps to the safe
    /// area but not to the strips it reserves itself.
    bool ignoreReservedInsets = false;
    /// False keeps the keys' focus off every control below this canvas: a play screen whose
    /// arrows and Space belong to its own key bindings (docs/focus.md).
    bool focusNavigation = true;

    /// Screen pixels per reference unit for an area of `size` pixels.
    float ScaleFactor(glm::vec2 size) const;
    /// The same for the whole of `screen`.
    float ScaleFactor(const Screen& screen) const {
        return ScaleFactor(
            glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)));
    }

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
