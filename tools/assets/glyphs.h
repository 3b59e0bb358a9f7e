// Pictograms for the controls, as distance functions in a unit space (y up, origin at the
// glyph's centre; square glyphs fit in radius 0.8, gun silhouettes in x −1..1, y −0.45..0.45).
#pragma once

#include "tools/assets/raster.h"

#include <string_view>

namespace tools {

/// Every pictogram the control list may name.
enum class Glyph {
    None,
    Fire,
    Reload,
    Next,
    Previous,
    RotateLeft,
    RotateRight,
    Mode,
    Speaker,
    Vibration,
    Gear,
    Lock,
    Offline,
    Play,
    Back,
    Exit,
    Yes,
    No,
    Star,
    More,
    Select,
    Leaderboard,
    Achievement,
    Facebook,
    Twitter,
    Scope,
    Replay,
    // Gun silhouettes (wide).
    Pistol,
    Revolver,
    Smg,
    Rifle,
    Shotgun,
    Sniper,
    Minigun,
    Launcher,
    Crossbow,
    MachineGun,
};

/// The glyph named `name` ("fire", "gun-pistol", …); false when there is none.
bool GlyphByName(std::string_view name, Glyph& out);
/// True for the gun silhouettes, which are drawn wide and centred.
bool IsGunGlyph(Glyph g);
/// Distance from `p` (unit space) to glyph `g`; negative inside.
float GlyphDistance(Glyph g, vec2 p);
/// The box the glyph's ink covers in unit space (sampled within ±1.5), so a layout can fit the
/// drawn shape rather than a nominal extent; `lo` > `hi` when the glyph draws nothing.
void GlyphBounds(Glyph g, vec2& lo, vec2& hi);

} // namespace tools
