// Random: the one seedable generator that gameplay draws from.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// Shared pseudo-random generator; seeding makes a run repeatable.
class Random {
public:
    /// Restarts the sequence from `seed`.
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    /// A float in [a, b], both ends included.
    float Range(float a, float b);
    /// An integer in [a, b): the top is excluded; a when b <= a.
    int Range(int a, int b);
    /// A float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 engine_{5489u};
};

} // namespace engine
