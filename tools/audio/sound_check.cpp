/*
 * Judges generated sounds in two steps. CheckSound measures one sound's samples and gathers each
 * limit it breaks as a line of text, going on after the first so that one run shows them together.
 * CheckBalance then compares the measured loudness between sounds, so it needs the verdicts of the
 * whole list, in the list's order.
 */
#include "tools/audio/sound_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {

namespace {

// `x` with `decimals` places.
std::string Num(double x, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}

} // namespace

SoundVerdict CheckSound(const std::vector<float>& samples, int rate, const SoundEntry& entry) {
    SoundVerdict v;
    // The end and seam checks call front() and back(), which need at least one sample. The
    // verdict's loudness stays at its defaults here.
    if (samples.empty()) {
        v.problems.push_back("it is empty");
        return v;
    }
    v.loudness = MeasureLoudness(samples.data(), samples.size(), rate);
    const LoudnessReport& l = v.loudness;
    const auto clipped = static_cast<std::size_t>(std::count_if(
        samples.begin(), samples.end(), [](float x) { return std::abs(x) >= kClipLevel; }));
    if (clipped > 0)
        v.problems.push_back("it clips: " + std::to_string(clipped) + " samples at or above " +
                             Num(ToDb(kClipLevel), 1) + " dBFS");
    if (std::abs(l.dc) > kMaxDc)
        v.problems.push_back("DC offset " + Num(l.dc, 4) + " of full scale (at most " +
                             Num(kMaxDc, 4) + ")");
    if (entry.kind == SoundClass::Loop) {
        // The loop's seam must be no bigger a step than the sound takes anywhere else.
        float largest = 0.0f;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
        // The ramp 0, 0.1, 0.2, 0.3 moves by 0.1 but falls back by 0.3, so it is reported; 0, 0.3,
        // 0.1 has a seam of 0.1 and passes.
        const float seam = std::abs(samples.front() - samples.back());
        if (seam > largest)
            v.problems.push_back("its loop seam jumps by " + Num(seam, 3) +
                                 " (largest step elsewhere " + Num(largest, 3) + ")");
    } else {
        const double first = std::abs(samples.front()), last = std::abs(samples.back());
        if (first > kMaxEndSample || last > kMaxEndSample)
            v.problems.push_back("it clicks at an end: first sample " + Num(first, 4) + ", last " +
                                 Num(last, 4) + " (fade it in and out)");
    }
    if (std::abs(l.integrated - entry.targetLufs) > kTargetToleranceDb)
        v.problems.push_back("loudness " + Num(l.integrated, 1) + " LUFS, target " +
                             Num(entry.targetLufs, 1) + " (within " + Num(kTargetToleranceDb, 0) +
                             " LU)");
    return v;
}

// One pair decides for all: if the quietest shot clears the loudest quiet sound, the other pairs
// do too, so at most one line comes back. Shots at -14 and -10 with quiet sounds at -25 and -30
// give a gap of 11, below 12, and are reported; exactly 12 passes. Without a shot or a quiet sound
// there is nothing to compare.
std::vector<std::string> CheckBalance(const std::vector<SoundEntry>& entries,
                                      const std::vector<SoundVerdict>& verdicts) {
    std::vector<std::string> out;
    const SoundEntry* quietest = nullptr;
    const SoundEntry* loudest = nullptr;
    double shotMin = 1e9, quietMax = -1e9;
    for (std::size_t i = 0; i < entries.size() && i < verdicts.size(); ++i) {
        const double l = verdicts[i].loudness.integrated;
        if (entries[i].kind == SoundClass::Shot && l < shotMin) {
            shotMin = l;
            quietest = &entries[i];
        }
        if (entries[i].kind == SoundClass::Quiet && l > quietMax) {
            quietMax = l;
            loudest = &entries[i];
        }
    }
    if (quietest && loudest && shotMin - quietMax < kShotHeadroomDb)
        out.push_back(quietest->path + " (" + Num(shotMin, 1) + " LUFS) is not " +
                      Num(kShotHeadroomDb, 0) + " dB louder than " + loudest->path + " (" +
                      Num(quietMax, 1) + " LUFS)");
    return out;
}

} // namespace tools
