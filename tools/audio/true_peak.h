// True peak: the largest magnitude of the waveform between samples as well as at them, read
// 4x oversampled (the way ITU-R BS.1770 meters read it), so a file whose samples stay under
// the ceiling cannot swing over it once a player's converter rebuilds the wave.
#pragma once

#include <cstddef>

namespace tools {

/// Oversampling factor of the measure.
inline constexpr int kTruePeakOversampling = 4;

/// The true peak of `count` samples in full-scale units (1 = 0 dBTP).
double MeasureTruePeak(const float* samples, std::size_t count);

} // namespace tools
