// Gun icons rendered from the guns' own meshes: the mesh kit's model of a gun (the same one
// written to Mesh/GunNN.glb) is drawn from its left side (barrel to the right) with light and
// shade, so every gun's button shows that gun as the game draws it.
#pragma once

#include "tools/assets/raster.h"
#include "tools/meshkit/glb_writer.h"

#include <optional>
#include <string>

namespace tools {

/// `model` drawn into a `width` × `height` transparent canvas, fitted with a margin and
/// anti-aliased (3 × 3 samples a pixel); none with `error` when it has nothing to draw.
std::optional<Canvas> RenderModelIcon(const meshkit::KitModel& model, int width, int height,
                                      std::string& error);

} // namespace tools
