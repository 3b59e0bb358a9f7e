// AudioClip: a sound held in memory as interleaved 16-bit samples, loaded from a WAV file or
// made in code (tests, generated tones).
#pragma once

#include "engine/core/resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound: interleaved signed 16-bit samples at a sample rate, mono or stereo. Immutable once
/// loaded; shared by every source that plays it (and by the backend while it mixes it).
class AudioClip : public Resource {
public:
    AudioClip() = default;
    /// A clip from interleaved samples (`samples.size()` a multiple of `channels`).
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    /// Silence of `seconds` (tests that only need a length).
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds,
                                             int sampleRate = 44100);
    /// A mono sine tone of `hertz` for `seconds` at `amplitude` (0..1).
    static std::shared_ptr<AudioClip> Tone(std::string name, float hertz, float seconds,
                                           float amplitude = 0.5f, int sampleRate = 44100);

    /// The clip's name (a WAV file's name without folders and extension).
    const std::string& name() const { return name_; }
    /// Frames per second.
    int sampleRate() const { return sampleRate_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Interleaved samples, `frames() * channels()` of them.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    /// Sample frames (one sample per channel each).
    std::size_t frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
    /// Seconds.
    float length() const { return length_; }

private:
    std::string name_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::vector<std::int16_t> samples_;
    float length_ = 0.0f;
};

} // namespace engine
