// The shooting range's surfaces and its paper target (tiling concrete, wood and painted metal, a
// scoring target with smooth rings and numbers), and the detail maps of the guns' brushed steel,
// wood and polymer. Drawn by name, from fixed seeds.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string_view>

namespace tools {

/// Draws the range sprite at `path` ("Texture/Concrete"); none when there is no such drawing.
std::optional<Canvas> DrawRangeSprite(std::string_view path);

} // namespace tools
