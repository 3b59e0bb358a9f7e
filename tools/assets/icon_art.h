// The application icon: a pistol silhouette before a target on a dark rounded square, drawn at
// any size from distance functions, so each size is crisp rather than scaled from another.
#pragma once

#include "tools/assets/raster.h"

namespace tools {

/// The sizes installed for desktops (pixels, square).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

/// Draws the icon at `size` × `size` pixels.
Canvas DrawIcon(int size);

} // namespace tools
