/*
 * Decodes a WAV file held whole in memory. ReadWav16 checks the RIFF/WAVE header, then steps from
 * chunk to chunk, taking the layout from "fmt " and the samples from the first "data" chunk, where
 * it stops. Other chunks are skipped, and error texts leave out the path, so the caller has to add
 * it.
 */
#include "tools/audio/wav_read.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tools {

namespace {

// Little-endian: 68, 172, 0, 0 gives 68 + 172 * 256 = 44100. The top byte is widened first because
// shifting 128 or more by 24 would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool ReadWav16(const std::string& path, std::vector<float>& samples, int& rate,
               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read it";
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int channels = 0, bits = 0, format = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = U32(bytes.data() + at + 4);
        const std::uint8_t* body = bytes.data() + at + 8;
        if (at + 8 + size > bytes.size()) {
            error = "a chunk runs past the end";
            return false;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The zeros set before the loop also refuse a "data" chunk that comes before "fmt ".
            if (format != 1 || bits != 16 || channels < 1 || channels > 2) {
                error = "not 16-bit PCM mono or stereo";
                return false;
            }
            // Division drops an incomplete last frame: 10 bytes of stereo make 2 frames.
            const std::size_t frames = size / (2u * static_cast<unsigned>(channels));
            samples.assign(frames, 0.0f);
            for (std::size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<float>(static_cast<std::int16_t>(
                        U16(body + (f * static_cast<unsigned>(channels) + c) * 2)));
                // Averages the channels: 16384 on both sides gives 32768 / 65536 = 0.5.
                samples[f] = sum / (32768.0f * static_cast<float>(channels));
            }
            return true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: size 5 moves on
        // by 14.
        at += 8 + size + (size & 1u);
    }
    error = "no data chunk";
    return false;
}

} // namespace tools
