// Reads the generator's WAV files back for the check: 16-bit PCM, mono or stereo (mixed down).
#pragma once

#include <string>
#include <vector>

namespace tools {

/// Samples in −1..1 and the rate; false with `error` saying what is wrong with the file.
bool ReadWav16(const std::string& path, std::vector<float>& samples, int& rate, std::string& error);

} // namespace tools
