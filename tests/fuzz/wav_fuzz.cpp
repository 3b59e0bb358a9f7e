// Fuzz target: WAV files (RIFF chunks, PCM and float).
#include "engine/audio/wav_loader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)engine::ParseWav(data, size, "fuzz.wav");
    return 0;
}
