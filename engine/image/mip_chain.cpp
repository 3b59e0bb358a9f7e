/*
 * Box-filters one RGBA8 level into the next and updates the size in place, so calling it again
 * with the output as input walks down the chain until it returns false. `in` and `out` must be
 * different vectors, because `out` is resized before `in` is read.
 */
#include "engine/image/mip_chain.h"

#include <algorithm>
#include <cstddef>

namespace engine {

bool HalveImage(const std::vector<std::uint8_t>& in, int& width, int& height,
                std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 || (width == 1 && height == 1) ||
        in.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    // Neighbours along a side of 1 are the texel itself.
    const std::size_t dx = width > 1 ? 4 : 0;
    const std::size_t dy = height > 1 ? static_cast<std::size_t>(width) * 4 : 0;
    const int sx = width > 1 ? 2 : 1, sy = height > 1 ? 2 : 1;
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* to = out.data();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row =
            in.data() + static_cast<std::size_t>(y * sy) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x * sx) * 4;
            // Adding 2 before dividing rounds to nearest. In a 5x1 image dy is 0, so each texel
            // counts twice: 10 and 13 give (46 + 2) / 4 = 12.
            for (int c = 0; c < 4; ++c)
                *to++ = static_cast<std::uint8_t>(
                    (p[c] + p[c + dx] + p[c + dy] + p[c + dx + dy] + 2) / 4);
        }
    }
    width = w;
    height = h;
    return true;
}

} // namespace engine
