// The house ads' art: one key picture per game of the studio that the ad networks advertise
// (content/config/ads.json "houseAds"). Each is drawn by name.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string_view>

namespace tools {

/// Draws "Texture/HouseAd1".."Texture/HouseAd3"; none for any other path.
std::optional<Canvas> DrawHouseAdSprite(std::string_view path);

} // namespace tools
