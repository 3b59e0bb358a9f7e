// WritePng: an RGBA image written to a file as a PNG, compressed a row at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

/// Writes `width` x `height` RGBA pixels (rows top to bottom, `width` * 4 bytes each) to `file`
/// as an 8-bit RGBA PNG. Each row is filtered and compressed as it comes, so the memory taken
/// beyond the pixels is a few rows and the compressor's window, not a second copy of the
/// image. False with `error` set when the file cannot take the bytes.
bool WritePng(std::FILE* file, int width, int height, const std::uint8_t* rgba, std::string& error);

} // namespace engine
