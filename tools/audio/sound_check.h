// The sound check: what makes a generated sound unfit to ship (clipping, a DC offset, a click
// at an end, a level off its target) and the balance between classes (shots over casings).
#pragma once

#include "tools/audio/loudness.h"
#include "tools/audio/sound_list.h"

#include <string>
#include <vector>

namespace tools {

/// Limits the check applies.
inline constexpr double kClipLevel = 0.988;    // −0.1 dBFS: at or above counts as clipped
inline constexpr double kMaxDc = 0.001;        // −60 dBFS mean
inline constexpr double kMaxEndSample = 0.004; // first and last sample of a one-shot sound
inline constexpr double kTargetToleranceDb = 1.0;

struct SoundVerdict {
    LoudnessReport loudness;
    std::vector<std::string> problems; // empty: fit to ship
};

/// Judges one sound (mono samples in −1..1 at `rate`) against its list entry.
SoundVerdict CheckSound(const std::vector<float>& samples, int rate, const SoundEntry& entry);

/// Problems between sounds: every shot must be kShotHeadroomDb louder than every quiet sound.
/// `entries` and `verdicts` are parallel.
std::vector<std::string> CheckBalance(const std::vector<SoundEntry>& entries,
                                      const std::vector<SoundVerdict>& verdicts);

} // namespace tools
