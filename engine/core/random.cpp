#include "engine/core/random.h"

namespace engine {

float Random::Range(float a, float b) {
    // Dividing by the largest draw (not by 2^32) makes both ends reachable.
    const double u = static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int Random::Range(int a, int b) {
    if (b <= a)
        return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Multiply-shift keeps the mapping identical across standard libraries.
    const std::uint64_t draw = (static_cast<std::uint64_t>(engine_()) * span) >> 32;
    return static_cast<int>(a + static_cast<std::int64_t>(draw));
}

} // namespace engine
