// Loudness on one scale for every generated sound: K-weighted, gated integrated loudness in the
// manner of ITU-R BS.1770 / EBU R128 (LUFS), plus the peak and the DC offset the check needs.
#pragma once

#include <cstddef>

namespace tools {

/// What the loudness check reports for one mono sound (samples in −1..1).
struct LoudnessReport {
    double integrated = -1e9;   // LUFS; -1e9 when every block is below the absolute gate
    double maxMomentary = -1e9; // loudest 400 ms window, LUFS
    double peak = 0.0;          // largest |sample|, full scale = 1
    double dc = 0.0;            // mean sample
};

/// Measures `count` mono samples at `rate` Hz. Sounds shorter than one 400 ms block are
/// measured as if followed by silence up to one block, so a short click is not made louder by
/// averaging over less time than a long shot.
LoudnessReport MeasureLoudness(const float* samples, std::size_t count, int rate);

/// 20·log10(x), −200 for 0.
double ToDb(double amplitude);

} // namespace tools
