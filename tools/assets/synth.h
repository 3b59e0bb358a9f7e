// Sound synthesis helpers for the generator: a mono buffer at 44.1 kHz, deterministic noise,
// envelopes and simple filters, and a 16-bit PCM WAV writer that normalises without clipping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

/// Samples per second of every generated sound.
inline constexpr int kSampleRate = 44100;

/// A mono buffer of float samples (any scale; normalised when written).
struct Sound {
    std::vector<float> samples;

    /// A silent sound `seconds` long.
    static Sound Silence(float seconds);
    /// Length in seconds.
    float seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
    /// Adds `other` × `gain`, starting `at` seconds in (clipped at this sound's end).
    void Mix(const Sound& other, float at, float gain);
};

/// A deterministic white-noise source in −1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
    float Next();

private:
    std::uint32_t state_;
};

/// White noise `seconds` long shaped by exp(−t / decay) after an `attack`-second rise.
Sound NoiseBurst(float seconds, float attack, float decay, std::uint32_t seed);
/// A sine at `freq` Hz gliding to `endFreq` (exponentially), decaying by exp(−t / decay).
Sound Tone(float seconds, float freq, float endFreq, float decay);
/// Inharmonic partials: frequency `freq` × ratios[i], amplitudes 1/(i+1), decays shortening
/// with height; a struck-metal ring.
Sound Ring(float seconds, float freq, const std::vector<float>& ratios, float decay);

/// One-pole low-pass at `cutoff` Hz, applied in place (`passes` times for a steeper slope).
void LowPass(Sound& s, float cutoff, int passes = 1);
/// One-pole high-pass at `cutoff` Hz, in place.
void HighPass(Sound& s, float cutoff);
/// Band-pass (a resonant biquad) centred on `freq` Hz with quality `q`, in place.
void BandPass(Sound& s, float freq, float q);
/// Fades the last `seconds` out linearly (no click at the end).
void FadeOut(Sound& s, float seconds);
/// Soft saturation: x → tanh(drive·x)/drive, which rounds peaks and adds harmonics.
void Saturate(Sound& s, float drive);
/// Filters `s` as if it repeated for ever (run twice round, keeping the second pass), so a
/// looping sound stays seamless: `filter` is applied to a doubled copy.
template <class Filter>
void Circular(Sound& s, Filter filter) {
    Sound twice{s.samples};
    twice.samples.insert(twice.samples.end(), s.samples.begin(), s.samples.end());
    filter(twice);
    s.samples.assign(twice.samples.begin() + static_cast<std::ptrdiff_t>(s.samples.size()),
                     twice.samples.end());
}

/// The largest sample magnitude after mastering (−1 dBFS)...
inline constexpr float kMasterCeiling = 0.89f;
/// ...and the largest true peak (−1.3 dBTP: under the check's −1 with room for the 16-bit
/// rounding and for meters that interpolate differently).
inline constexpr double kMasterTruePeak = 0.861;
/// A tail is cut once its 10 ms RMS has stayed under this (−66 dBFS, under the check's −60
/// with room for the level to move when it is set again) for the check's kTailSeconds.
inline constexpr float kTailTrimLevel = 0.0005f;

/// Brings `s` to `targetLufs` integrated loudness under a −1 dBFS sample ceiling and the true
/// peak limit: scaled, with a soft limiter taking the peaks that would pass; then the DC offset
/// is removed and, unless it loops, the ends fade (1 ms in, 4 ms out) so it starts and ends at
/// silence. With `trimTail` the sound ends once it has died away (see kTailTrimLevel).
void Master(Sound& s, double targetLufs, bool loop, bool trimTail);

/// Writes `s` as 16-bit PCM mono WAV at kSampleRate as it is (clamped to full scale); false
/// (after printing why) when the file cannot be written or the sound is silent.
bool WriteWav(const Sound& s, const std::string& path);

} // namespace tools
