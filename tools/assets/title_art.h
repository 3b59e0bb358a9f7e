// The title logo: "GUNSTAND" in heavy letters with a gold-to-orange face, a dark outline and a
// drop shadow, between two crosshair emblems. The letters come from DejaVu Sans Bold (the
// font package the game already needs), as a distance field, so every edge is smooth.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string_view>

namespace tools {

/// Draws "Texture/TitleLogo"; none for any other path, or (with one line printed) when the
/// font cannot be found.
std::optional<Canvas> DrawTitleSprite(std::string_view path);

} // namespace tools
