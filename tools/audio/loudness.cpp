// The K-weighting is the standard's two biquads (a high shelf of about +4 dB above 1.5 kHz and a
// high-pass near 38 Hz), designed for the sample rate; 400 ms blocks step by 100 ms, an absolute
// gate at −70 LUFS and a relative gate 10 LU below the gated mean.
#include "tools/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The coefficients are already divided by a0. The history belongs to one signal, so each
// measurement needs fresh filters, fed in sample order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Biquad Shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // stays in place at any sample rate.
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Takes power, hence 10·log10 rather than 20; a mean square of 1 gives −0.691. Silence gets −1e9,
// which falls below both gates.
double BlockLoudness(double meanSquare) {
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -1e9;
}

} // namespace

// Takes amplitude, so 0.5 gives about −6.02 dB.
double ToDb(double amplitude) {
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0;
}

LoudnessReport MeasureLoudness(const float* samples, std::size_t count, int rate) {
    LoudnessReport r;
    if (rate <= 0)
        return r;
    // At 44100 Hz a block is 17640 samples and a hop 4410, so 22050 samples yield two blocks,
    // starting at 0 and 4410.
    const auto block = static_cast<std::size_t>(rate * 4 / 10);
    const auto hop = static_cast<std::size_t>(rate / 10);
    const std::size_t n = std::max(count, block);
    std::vector<double> squared(n, 0.0);
    Biquad shelf = Shelf(rate), hp = HighPass(rate);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = i < count ? samples[i] : 0.0;
        // Peak and DC come from the raw samples, before weighting, and leave out the padding,
        // which would dilute the mean.
        if (i < count) {
            r.peak = std::max(r.peak, std::abs(x));
            sum += x;
        }
        const double y = hp.Step(shelf.Step(x));
        squared[i] = y * y;
    }
    r.dc = count ? sum / static_cast<double>(count) : 0.0;

    // Running sums make each block O(1).
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        prefix[i + 1] = prefix[i] + squared[i];
    std::vector<double> blocks;
    // Only whole blocks count. Padding n up to one block guarantees at least one pass.
    for (std::size_t start = 0; start + block <= n; start += hop) {
        const double ms = (prefix[start + block] - prefix[start]) / static_cast<double>(block);
        blocks.push_back(ms);
        r.maxMomentary = std::max(r.maxMomentary, BlockLoudness(ms));
    }
    double gatedSum = 0.0;
    int gatedCount = 0;
    for (double ms : blocks)
        if (BlockLoudness(ms) > -70.0) {
            gatedSum += ms;
            ++gatedCount;
        }
    // `integrated` keeps its −1e9 default, which Master takes as a sign to leave the sound alone.
    if (gatedCount == 0)
        return r;
    // The mean is taken over power, not decibels, so loud blocks weigh more.
    const double relativeGate = BlockLoudness(gatedSum / gatedCount) - 10.0;
    double sum2 = 0.0;
    int count2 = 0;
    for (double ms : blocks)
        if (BlockLoudness(ms) > -70.0 && BlockLoudness(ms) > relativeGate) {
            sum2 += ms;
            ++count2;
        }
    r.integrated = BlockLoudness(sum2 / count2);
    return r;
}

} // namespace tools
