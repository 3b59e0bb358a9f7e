// Value noise for the sprite generator: a lattice hash and octaves of smooth noise that repeat
// over the image, so a surface tiles without seams and a soft shape gets an uneven body.
#pragma once

#include <cstdint>

namespace tools {

/// Hash of a lattice point, in 0..1.
float Hash(int x, int y, std::uint32_t seed);

/// Value noise with a period of `period` cells in both directions (so it tiles); 0..1.
float TiledNoise(float x, float y, int period, std::uint32_t seed);

/// Octaves of tiled noise over a `size` image, starting at `cells` cells across; 0..1.
float Fbm(int px, int py, int size, int cells, int octaves, std::uint32_t seed);

} // namespace tools
