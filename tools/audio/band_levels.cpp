// Both measures read one power spectrum: the onset zero-padded to a power of two and
// transformed by an iterative radix-2 FFT (no window: a shot starts from silence and its
// onset is what is being compared).
//
// Sections: FFT; the onset's power and band sums; band levels, distance, band share.
#include "tools/audio/band_levels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace tools {

namespace {

// Turns the opening of a shot into energy per frequency bin, then adds bins into bands and
// expresses them in decibels against the onset's total. Because each figure is a ratio to that
// total, overall gain cancels and FFT scaling needs no correction. The band-level and band-share
// functions each compute their own spectrum and keep no state between calls; the distance function
// works only on finished band levels.
constexpr double kPi = 3.14159265358979323846;

// Works in place and needs a power-of-two length, since both the reordering and the butterflies
// halve it evenly.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversed reordering: j counts with its carry running from the top bit down, so for n = 8
    // index 1 (001) swaps with 4 (100). Testing i < j swaps each pair once; a second swap would
    // undo it.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power per bin (0 .. n/2) of the onset, and the bin width in Hz.
std::vector<double> OnsetPower(const float* samples, std::size_t count, int rate, double& binHz) {
    // At 44100 Hz this takes at most 8820 samples, padded to n = 16384, so bins lie about 2.69 Hz
    // apart.
    const auto onset = std::min(count, static_cast<std::size_t>(kOnsetSeconds * std::max(rate, 1)));
    std::size_t n = 1;
    while (n < std::max<std::size_t>(onset, 2))
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < onset; ++i)
        a[i] = samples[i];
    Fft(a);
    std::vector<double> power(n / 2 + 1);
    // Real input gives a mirrored upper half, so bins up to n/2 hold the whole shape.
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(a[k]);
    binHz = static_cast<double>(rate) / static_cast<double>(n);
    return power;
}

double Sum(const std::vector<double>& power, double binHz, double lowHz, double highHz) {
    double sum = 0.0;
    // Starts at bin 1 so a DC offset counts neither in a band nor in the total.
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        // The upper edge is excluded, so bands that meet at a frequency don't both count its bin.
        if (hz >= lowHz && hz < highHz)
            sum += power[k];
    }
    return sum;
}

double Db(double power) {
    return power > 0.0 ? 10.0 * std::log10(power) : -200.0;
}

} // namespace

BandLevels OnsetBands(const float* samples, std::size_t count, int rate) {
    double binHz = 1.0;
    const std::vector<double> power = OnsetPower(samples, count, rate, binHz);
    const double all = Db(Sum(power, binHz, 0.0, 1e9));
    BandLevels bands{};
    for (int b = 0; b < kThirdOctaveBands; ++b) {
        // b = 15 gives 1000 Hz, reaching from about 891 to 1122 Hz.
        const double centre = 1000.0 * std::pow(2.0, (b - 15) / 3.0);
        const double edge = std::pow(2.0, 1.0 / 6.0);
        bands[b] = Db(Sum(power, binHz, centre / edge, centre * edge)) - all;
    }
    const double top = *std::max_element(bands.begin(), bands.end());
    // With the loudest band at -5 dB, anything under -35 becomes -35, including bands no bin falls
    // in.
    for (double& b : bands)
        b = std::max(b, top - kBandFloorDb);
    return bands;
}

double SpectralDistance(const BandLevels& a, const BandLevels& b) {
    double sum = 0.0;
    for (int i = 0; i < kThirdOctaveBands; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    // Bands weigh equally: a 10 dB difference in just one of the 28 gives sqrt(100 / 28), about
    // 1.9 dB.
    return std::sqrt(sum / kThirdOctaveBands);
}

double OnsetBandShareDb(const float* samples, std::size_t count, int rate, double lowHz,
                        double highHz) {
    double binHz = 1.0;
    const std::vector<double> power = OnsetPower(samples, count, rate, binHz);
    const double all = Sum(power, binHz, 0.0, 1e9);
    return all > 0.0 ? Db(Sum(power, binHz, lowHz, highHz)) - Db(all) : -200.0;
}

} // namespace tools
