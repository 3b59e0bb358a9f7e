// Control sprites: a rounded button body (gradient, border, highlight, soft shadow) with a
// pictogram, in two states. Off is the resting, raised look; On is pressed (sunk, darker body)
// and lit (the pictogram in the accent colour with a glow), which also reads as "switched on"
// for the settings toggles.
#pragma once

#include "tools/assets/glyphs.h"
#include "tools/assets/raster.h"

#include <memory>
#include <string>
#include <vector>

namespace tools {

/// The outline of a control: a 256×256 disc or rounded square, or a 512×160 wide button.
enum class ButtonShape { Round, Square, Wide };

/// One line of the control list: the control's object name and how its sprites look.
struct ControlEntry {
    std::string name;
    Glyph glyph = Glyph::None;
    ButtonShape shape = ButtonShape::Square;
    std::string palette;
    /// A gun template ("Gun09") whose model is drawn instead of the pictogram (weapon buttons).
    std::string model;
    /// That model's picture, rendered before the button is drawn; null: the pictogram.
    std::shared_ptr<const Canvas> icon;
};

/// Reads the control list ("Name glyph shape palette [model]" a line, `#` comments); false with
/// "file:line: reason" in `error` at the first bad line.
bool ReadControls(const std::string& path, std::vector<ControlEntry>& out, std::string& error);
/// True when `name` is a palette DrawButton knows.
bool IsPalette(const std::string& name);
/// Draws the control's On (pressed) or Off (resting) sprite.
Canvas DrawButton(const ControlEntry& control, bool on);

} // namespace tools
