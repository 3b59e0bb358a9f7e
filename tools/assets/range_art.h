// The shooting range's surfaces and its paper target: tiling concrete, wood and painted metal,
// and a scoring target with smooth rings and numbers. Drawn by name, from fixed seeds.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string_view>

namespace tools {

/// Draws the range sprite at `path` ("Texture/Concrete"); none when there is no such drawing.
std::optional<Canvas> DrawRangeSprite(std::string_view path);

} // namespace tools
