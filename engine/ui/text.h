// Text: a line or block of text in a UI rectangle.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/ui_enum_codec.h"

#include <string>

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

inline constexpr std::array<std::string_view, 9> kTextAnchorNames{
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
ENGINE_UI_ENUM_CODEC(TextAnchor, kTextAnchorNames);

/// Text drawn in the UI font. Does not catch presses by default: labels sit on buttons and
/// over panels, and a press on a label should reach what is under it.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    /// The content shown.
    std::string text;
    /// Glyph height in reference units.
    int fontSize = 14;
    /// Placement in the rectangle.
    TextAnchor alignment = TextAnchor::UpperLeft;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
