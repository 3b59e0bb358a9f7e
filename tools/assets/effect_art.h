// The sprites that are not controls: cartridge icons, screen crack, muzzle flash, bullet hole,
// joystick, panels, loading bar and the splash logo. Each is drawn by name.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string>
#include <string_view>

namespace tools {

/// Draws the sprite at resource path `path` ("Texture/ScreenCrack"); none when no drawing of
/// that name exists.
std::optional<Canvas> DrawEffectSprite(std::string_view path);

} // namespace tools
