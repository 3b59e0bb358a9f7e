// Reading WAV files (RIFF): 16-bit PCM and 32-bit float, mono or stereo.
#pragma once

#include "engine/audio/audio_clip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Parses the bytes of a WAV file into a clip named after `fileName`; null after one error line
/// naming the file and the reason (not RIFF/WAVE, truncated, unsupported format).
std::shared_ptr<AudioClip> ParseWav(const std::uint8_t* data, std::size_t size,
                                    std::string_view fileName);
/// Reads and parses the WAV file at `filePath` (the Resources loader for "wav").
std::shared_ptr<AudioClip> LoadWavFile(const std::string& filePath);

} // namespace engine
