// The spectral measures the sound check compares guns by: the third-octave band levels of a
// shot's first 200 ms (its report, before the room's tail), the distance between two such
// spectra, and the share of energy in a band (the bullet's 3–12 kHz crack).
#pragma once

#include <array>
#include <cstddef>

namespace tools {

/// Seconds from the start that the spectral measures look at.
inline constexpr double kOnsetSeconds = 0.2;
/// Third-octave bands centred 31.5 Hz to 16 kHz (1000 × 2^(k/3), k = −15..12).
inline constexpr int kThirdOctaveBands = 28;
/// Bands further than this below the loudest count as this far down: the loud bands mask
/// them, and with a few FFT bins each their level is mostly the noise's chance.
inline constexpr double kBandFloorDb = 30.0;

/// A sound's onset spectrum, each band in dB relative to the onset's whole energy.
using BandLevels = std::array<double, kThirdOctaveBands>;

/// The band levels of the first kOnsetSeconds of `count` samples at `rate` Hz (silence after
/// a shorter sound).
BandLevels OnsetBands(const float* samples, std::size_t count, int rate);

/// The RMS over the bands of the difference in dB: 0 for the same spectral shape, whatever
/// the level.
double SpectralDistance(const BandLevels& a, const BandLevels& b);

/// The energy between `lowHz` and `highHz` in the first kOnsetSeconds, in dB relative to all
/// of the onset's energy (−200 when there is none).
double OnsetBandShareDb(const float* samples, std::size_t count, int rate, double lowHz,
                        double highHz);

} // namespace tools
