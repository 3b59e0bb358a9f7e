// Mip chain: the next smaller level of an RGBA8 image, made on the CPU. Renderers upload each
// level themselves rather than ask the GL to make them: a software GL compiles a program of its
// own for that the first time (tens of milliseconds in one frame), and every GL then shows the
// same levels.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// The level below a `width` x `height` RGBA8 image (rows top first): half the size, rounded
/// down and at least 1, each texel the rounded mean of the 2x2 block above it (a side of 1
/// averages along the other side only; an odd side's last row or column is left out, as a
/// box filter does). `out` is resized; `width` and `height` become the new size. False (and
/// nothing changed) when the image is already 1x1 or the sizes do not match.
bool HalveImage(const std::vector<std::uint8_t>& in, int& width, int& height,
                std::vector<std::uint8_t>& out);

} // namespace engine
