// WritePng: an RGBA or RGB image written to a file as a PNG, compressed a row at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

/// Writes `width` x `height` pixels of `channels` bytes each, RGBA (4) or RGB (3), rows top to
/// bottom, to `file` as an 8-bit PNG of that colour type. Each row is filtered and compressed as it
/// comes, so the memory taken beyond the pixels is a few rows and the compressor's window, not a
/// second copy of the image. False with `error` set when the file cannot take the bytes.
bool WritePng(std::FILE* file, int width, int height, const std::uint8_t* rgba, std::string& error,
              int channels = 4);

} // namespace engine
