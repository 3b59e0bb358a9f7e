/*
 * Builds repeatable noise in three layers: an integer hash gives each lattice point a value,
 * smooth interpolation fills the cells between points, and octaves of that are summed.
 */
#include "tools/assets/noise.h"

#include <cmath>

namespace tools {

float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, which a float holds exactly, so both 0 and 1 can occur.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float TiledNoise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) {
        // The second remainder wraps negative indices too: -1 with a period of 4 gives 3.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(int px, int py, int size, int cells, int octaves, std::uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Doubling the period keeps a whole number of cells across the image, so each octave
        // tiles.
        const int period = cells << o;
        const float scale = static_cast<float>(period) / static_cast<float>(size);
        sum += amp * TiledNoise(static_cast<float>(px) * scale, static_cast<float>(py) * scale,
                                period, seed + static_cast<std::uint32_t>(o) * 31u);
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.875 for three octaves) restores 0..1; `octaves` must be at
    // least 1.
    return sum / norm;
}

} // namespace tools
