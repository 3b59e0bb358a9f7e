/*
 * Turns the bytes of a RIFF/WAVE file into an AudioClip of 16-bit samples. One routine walks the
 * chunks, checks the format and converts the samples; it reports a failure as a text, which the
 * public entry point logs with the file's name before returning null. Loading from a path only
 * reads the bytes first and then takes the same way. No state is kept between calls.
 */
#include "engine/audio/wav_loader.h"

#include "engine/core/log.h"
#include "engine/platform/file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV is little-endian whatever the host; read byte by byte.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The stem ends at the first dot after the last slash, so "sfx/door.open.wav" gives "door". A name
// without a dot is kept whole.
std::string StemOf(std::string_view fileName) {
    auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    return std::string(fileName.substr(0, fileName.find('.')));
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
};

// Returns the reason it cannot be read, or "" with the clip's samples filled.
std::string Parse(const std::uint8_t* data, std::size_t size, int& rate, int& channels,
                  std::vector<std::int16_t>& samples) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    Format fmt;
    bool haveFmt = false;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmBytes = 0;
    std::size_t pos = 12;
    // A chunk header takes 8 bytes; a shorter remainder at the end of the file is ignored.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = data + pos;
        const std::size_t chunkSize = U32(chunk + 4);
        const std::size_t body = pos + 8;
        // Subtracting cannot wrap, since body is at most size here; body + chunkSize could wrap
        // where size_t has 32 bits.
        if (chunkSize > size - body)
            return "truncated (a chunk runs past the end of the file)";
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16)
                return "the fmt chunk is too short";
            const std::uint8_t* f = data + body;
            fmt.tag = U16(f);
            fmt.channels = U16(f + 2);
            fmt.sampleRate = U32(f + 4);
            fmt.bits = U16(f + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format GUID's first word.
            if (fmt.tag == kFormatExtensible) {
                if (chunkSize < 40)
                    return "the extensible fmt chunk is too short";
                fmt.tag = U16(f + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only remembered here and converted after the loop, so fmt may come before or after
            // data. With several data chunks the last one counts.
            pcm = data + body;
            pcmBytes = chunkSize;
        }
        pos = body + chunkSize + (chunkSize & 1); // chunks are padded to even sizes
    }
    if (!haveFmt)
        return "no fmt chunk";
    if (!pcm)
        return "no data chunk";
    if (fmt.channels != 1 && fmt.channels != 2)
        return "has " + std::to_string(fmt.channels) + " channels (mono or stereo only)";
    if (fmt.sampleRate == 0 || fmt.sampleRate > 384000)
        return "has a bad sample rate";
    const bool pcm16 = fmt.tag == kFormatPcm && fmt.bits == 16;
    const bool float32 = fmt.tag == kFormatFloat && fmt.bits == 32;
    if (!pcm16 && !float32)
        return "format " + std::to_string(fmt.tag) + " with " + std::to_string(fmt.bits) +
               " bits is not supported (16-bit PCM or 32-bit float only)";
    // The checks above leave 16 or 32 bits and one or two channels, so this is 2, 4 or 8 and the
    // remainder below never divides by zero.
    const std::size_t bytesPerFrame = std::size_t(fmt.bits / 8) * fmt.channels;
    if (pcmBytes % bytesPerFrame != 0)
        return "truncated (the data ends inside a sample frame)";

    // Counts samples over both channels: 400 bytes of 16-bit stereo give 200 samples, or 100
    // frames.
    const std::size_t count = pcmBytes / (fmt.bits / 8);
    samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (pcm16) {
            samples[i] = static_cast<std::int16_t>(U16(pcm + 2 * i));
        } else {
            const std::uint32_t bits = U32(pcm + 4 * i);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            // Clamp lets a NaN through, and lround has no defined result for one, so it becomes
            // silence.
            if (!std::isfinite(v))
                v = 0.0f;
            // Both signs scale by 32767, so full scale stays in range: -1.0 gives -32767 and 0.5
            // gives 16384 (16383.5 rounded away from zero).
            samples[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        }
    }
    rate = static_cast<int>(fmt.sampleRate);
    channels = fmt.channels;
    return "";
}

} // namespace

// An empty buffer fails the size check before any byte of data is read.
std::shared_ptr<AudioClip> ParseWav(const std::uint8_t* data, std::size_t size,
                                    std::string_view fileName) {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    const std::string err = Parse(data, size, rate, channels, samples);
    if (!err.empty()) {
        Log::Error("{}: cannot read the sound: {}", fileName, err);
        return nullptr;
    }
    return std::make_shared<AudioClip>(StemOf(fileName), rate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> LoadWavFile(const std::string& filePath) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(filePath, bytes)) {
        Log::Error("{}: cannot open the sound file", filePath);
        return nullptr;
    }
    return ParseWav(bytes.data(), bytes.size(), filePath);
}

} // namespace engine
