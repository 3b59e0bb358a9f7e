/*
 * Builds sounds from given samples or generates them as mono silence or a sine wave. Both
 * generators end in the constructor, which replaces a rate or channel count of zero or less and
 * works out the length.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1), samples_(std::move(samples)) {
    // Computed after the members are set, since frames() reads them: 88200 stereo samples at 44100
    // give 44100 frames, 1 second.
    length_ = static_cast<float>(static_cast<double>(frames()) / sampleRate_);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds, int sampleRate) {
    const auto n = static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * sampleRate));
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1,
                                       std::vector<std::int16_t>(n, 0));
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hertz, float seconds,
                                           float amplitude, int sampleRate) {
    const auto n = static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * sampleRate));
    // Clamping keeps the peak within 16 bits: amplitude 2 counts as 1 and peaks at 32767.
    const double a = std::clamp(amplitude, 0.0f, 1.0f) * 32767.0;
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int16_t>(
            std::lround(a * std::sin(2.0 * std::numbers::pi * hertz * i / sampleRate)));
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::move(s));
}

} // namespace engine
