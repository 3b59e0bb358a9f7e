// Synthesis primitives and the WAV writer.
#include "tools/assets/synth.h"

#include "tools/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A negative length gives 0 samples and a fraction is cut: 0.001 s is 44.1 samples, so 44.
std::size_t Count(float seconds) {
    return static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate);
}

// Shifts the low byte out first, the order WAV requires on any host: 0x12345678 becomes 78 56 34
// 12.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

} // namespace

Sound Sound::Silence(float seconds) {
    return Sound{std::vector<float>(Count(seconds), 0.0f)};
}

// The buffer never grows, so it must already be long enough for the tail of `other`. A negative
// `at` counts as 0.
void Sound::Mix(const Sound& other, float at, float gain) {
    const std::size_t start = Count(at);
    for (std::size_t i = 0; i < other.samples.size() && start + i < samples.size(); ++i)
        samples[start + i] += other.samples[i] * gain;
}

// Xorshift: a state of zero would stay zero, which the constructor's added constant avoids for
// seed 0. The low 24 bits are scaled by 2^23, so 0 gives −1, 0x800000 gives 0 and the top value
// falls just short of 1.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
}

Sound NoiseBurst(float seconds, float attack, float decay, std::uint32_t seed) {
    Sound s = Sound::Silence(seconds);
    Noise n(seed);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Without the test, an attack of zero would divide 0 by 0 on the first sample.
        const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
        // Decay is counted from the end of the attack, so the envelope reaches 1 before it starts
        // to fall.
        s.samples[i] = n.Next() * rise * std::exp(-std::max(0.0f, t - attack) / decay);
    }
    return s;
}

Sound Tone(float seconds, float freq, float endFreq, float decay) {
    Sound s = Sound::Silence(seconds);
    double phase = 0.0;
    const float ratio = endFreq / freq;
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Equal times give equal frequency ratios: 400 Hz gliding to 100 Hz passes 200 Hz halfway.
        // `freq` must not be zero, and both ends need the same sign.
        const float f = freq * std::pow(ratio, std::min(1.0f, t / seconds));
        // Phase is summed step by step because sin(2π·f·t) would give the wrong pitch while f
        // changes.
        phase += static_cast<double>(kTwoPi * f / kSampleRate);
        // A 1 ms rise keeps the start from clicking.
        const float rise = std::min(1.0f, t / 0.001f);
        s.samples[i] = static_cast<float>(std::sin(phase)) * rise * std::exp(-t / decay);
    }
    return s;
}

Sound Ring(float seconds, float freq, const std::vector<float>& ratios, float decay) {
    Sound s = Sound::Silence(seconds);
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        const float f = freq * ratios[k];
        // Partials from 19845 Hz up are dropped before they can fold back as false tones. The loop
        // goes on because `ratios` need not be sorted.
        if (f >= kSampleRate * 0.45f)
            continue;
        const float amp = 1.0f / static_cast<float>(k + 1);
        // The third partial (k = 2) dies away 2.2 times as fast as the first.
        const float d = decay / (1.0f + 0.6f * static_cast<float>(k));
        const float w = kTwoPi * f / kSampleRate;
        for (std::size_t i = 0; i < s.samples.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            s.samples[i] += amp * std::sin(w * static_cast<float>(i)) * std::exp(-t / d);
        }
    }
    return s;
}

void LowPass(Sound& s, float cutoff, int passes) {
    // The share of the gap to the input that the output closes per sample; a higher cutoff brings
    // it nearer 1. Each pass restarts from zero and filters the previous pass's result.
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
    for (int p = 0; p < passes; ++p) {
        float y = 0.0f;
        for (float& x : s.samples)
            x = y += a * (x - y);
    }
}

void HighPass(Sound& s, float cutoff) {
    const float a = std::exp(-kTwoPi * cutoff / kSampleRate);
    float prevIn = 0.0f, prevOut = 0.0f;
    for (float& x : s.samples) {
        // A steady input makes x − prevIn zero, so the output shrinks by `a` per sample and DC
        // dies out. The raw x must be saved before it is overwritten.
        const float y = a * (prevOut + x - prevIn);
        prevIn = x;
        prevOut = y;
        x = y;
    }
}

void BandPass(Sound& s, float freq, float q) {
    const float w = kTwoPi * freq / kSampleRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    // Everything is divided by a0 so the loop needs no division. The x1 term is absent because its
    // weight is zero, and the opposite b0 and b2 cancel a constant input. `q` must not be zero.
    const float b0 = alpha / a0, b2 = -alpha / a0;
    const float a1 = -2.0f * std::cos(w) / a0, a2 = (1.0f - alpha) / a0;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    for (float& x : s.samples) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        x = y;
    }
}

// Works back from the last sample, which becomes 0; four samples are scaled by 0.75, 0.5, 0.25, 0.
// With n = 0 the loop, and so the division, never runs.
void FadeOut(Sound& s, float seconds) {
    const std::size_t n = std::min(s.samples.size(), Count(seconds));
    for (std::size_t i = 0; i < n; ++i)
        s.samples[s.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// Quiet samples pass almost unchanged while loud ones stay within 1/drive, so a drive of 4 limits
// to 0.25. `drive` must not be zero.
void Saturate(Sound& s, float drive) {
    for (float& x : s.samples)
        x = std::tanh(drive * x) / drive;
}

void Master(Sound& s, double targetLufs, bool loop) {
    if (s.samples.empty())
        return;
    // Half the ceiling passes untouched; above it the limiter bends peaks toward the ceiling.
    const float knee = 0.5f * kMasterCeiling, room = kMasterCeiling - knee;
    // Limiting lowers the loudness that the gain has just set, so the sound is measured and
    // corrected again, up to ten times.
    for (int pass = 0; pass < 10; ++pass) {
        const LoudnessReport l = MeasureLoudness(s.samples.data(), s.samples.size(), kSampleRate);
        // No block passed the loudness gate, so the gain would be astronomically large; the sound
        // is left untouched.
        if (l.integrated < -200.0)
            return;
        const double error = targetLufs - l.integrated;
        if (std::abs(error) < 0.05 && l.peak <= kMasterCeiling)
            break;
        const auto gain = static_cast<float>(std::pow(10.0, error / 20.0));
        for (float& x : s.samples) {
            const float y = x * gain, a = std::abs(y);
            // The curve leaves the knee with slope 1, so there is no corner, and flattens toward
            // the ceiling: 0.89 comes out as about 0.784.
            x = a <= knee ? y : std::copysign(knee + room * std::tanh((a - knee) / room), y);
        }
    }
    // Taken after limiting, which can shift the mean by bending uneven peaks, and before the
    // fades, so that the faded ends stay at zero.
    double mean = 0.0;
    for (float x : s.samples)
        mean += x;
    mean /= static_cast<double>(s.samples.size());
    for (float& x : s.samples)
        x -= static_cast<float>(mean);
    // Fades would leave a dip at the seam on each repeat.
    if (loop)
        return;
    const std::size_t in = std::min(s.samples.size(), Count(0.001f));
    for (std::size_t i = 0; i < in; ++i)
        s.samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    const std::size_t out = std::min(s.samples.size(), Count(0.004f));
    for (std::size_t i = 0; i < out; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(out);
        // A raised cosine, flat at both ends: the last sample gets 0 and the middle of the fade
        // 0.5.
        s.samples[s.samples.size() - 1 - i] *= 0.5f - 0.5f * std::cos(3.14159265f * k);
    }
}

bool WriteWav(const Sound& s, const std::string& path) {
    float maxAbs = 0.0f;
    for (float x : s.samples)
        maxAbs = std::max(maxAbs, std::abs(x));
    // Checked before the file is opened, so a silent result leaves an existing file as it was.
    if (maxAbs <= 0.0f || !std::isfinite(maxAbs)) {
        std::fprintf(stderr, "gunstand-assets: \"%s\" would be silent\n", path.c_str());
        return false;
    }
    const float gain = 1.0f;
    const auto dataBytes = static_cast<std::uint32_t>(s.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes: 44 header bytes − 8 = 36.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, kSampleRate);
    // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit
    // mono and must change together.
    PutU32(out, kSampleRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (float x : s.samples) {
        // Scaling by 32767 keeps +1 within 16 bits; −1 becomes −32767.
        const long v = std::lround(std::clamp(x * gain, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "gunstand-assets: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so the file is closed even after a short write, and a failed final flush
    // also counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace tools
