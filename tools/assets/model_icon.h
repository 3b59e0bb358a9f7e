// Gun icons rendered from the guns' own models: a gun template (content/guns/GunNN.json) is
// read, its primitive parts placed as the engine places them, and the gun drawn from its left
// side (barrel to the right) with light and shade, so every gun's button shows that gun.
#pragma once

#include "tools/assets/raster.h"

#include <optional>
#include <string>

namespace tools {

/// The gun in `file` drawn into a `width` × `height` transparent canvas, fitted with a margin
/// and anti-aliased (3 × 3 samples a pixel); none with `error` when the file cannot be used.
std::optional<Canvas> RenderModelIcon(const std::string& file, int width, int height,
                                      std::string& error);

} // namespace tools
