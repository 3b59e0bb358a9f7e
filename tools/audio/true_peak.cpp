// A polyphase interpolator: each of the three in-between phases is a Kaiser-windowed sinc over
// 16 samples either side, scaled to unit gain at DC; the fourth phase is the samples
// themselves. Outside the sound the signal counts as silence.
#include "tools/audio/true_peak.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools {

namespace {

constexpr int kHalfWidth = 16;
constexpr int kTaps = 2 * kHalfWidth;
constexpr double kPi = 3.14159265358979323846;
constexpr double kKaiserBeta = 8.0;

// Modified Bessel function of the first kind, order 0 (its series converges fast here).
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

using Phase = std::array<double, kTaps>;

// Taps of phase p (1..3): the weight of sample m + k - kHalfWidth + 1 at time m + p / 4.
std::array<Phase, kTruePeakOversampling> MakeTaps() {
    std::array<Phase, kTruePeakOversampling> taps{};
    for (int p = 1; p < kTruePeakOversampling; ++p) {
        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k) {
            const double tau = static_cast<double>(p) / kTruePeakOversampling -
                               static_cast<double>(k - kHalfWidth + 1);
            const double u = tau / kHalfWidth;
            const double window =
                std::abs(u) < 1.0
                    ? BesselI0(kKaiserBeta * std::sqrt(1.0 - u * u)) / BesselI0(kKaiserBeta)
                    : 0.0;
            const double sinc = std::sin(kPi * tau) / (kPi * tau);
            taps[p][k] = sinc * window;
            sum += taps[p][k];
        }
        for (double& t : taps[p])
            t /= sum;
    }
    return taps;
}

} // namespace

double MeasureTruePeak(const float* samples, std::size_t count) {
    static const std::array<Phase, kTruePeakOversampling> taps = MakeTaps();
    double peak = 0.0;
    const auto n = static_cast<std::ptrdiff_t>(count);
    for (std::ptrdiff_t m = 0; m < n; ++m) {
        peak = std::max(peak, static_cast<double>(std::abs(samples[m])));
        const std::ptrdiff_t first = m - kHalfWidth + 1;
        const bool inside = first >= 0 && first + kTaps <= n;
        for (int p = 1; p < kTruePeakOversampling; ++p) {
            double y = 0.0;
            if (inside) {
                const float* x = samples + first;
                for (int k = 0; k < kTaps; ++k)
                    y += taps[p][k] * x[k];
            } else {
                for (int k = 0; k < kTaps; ++k) {
                    const std::ptrdiff_t i = first + k;
                    if (i >= 0 && i < n)
                        y += taps[p][k] * samples[i];
                }
            }
            peak = std::max(peak, std::abs(y));
        }
    }
    return peak;
}

} // namespace tools
