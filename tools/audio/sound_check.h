// The sound check: what makes a generated sound unfit to ship (clipping, a true peak over the
// ceiling, a DC offset, a click at an end, a tail cut while still audible, a level off its
// target) and the balance between sounds (shots over casings, every gun unlike every other,
// suppressed guns well under their open counterparts and without their crack).
#pragma once

#include "tools/audio/band_levels.h"
#include "tools/audio/loudness.h"
#include "tools/audio/sound_list.h"

#include <string>
#include <vector>

namespace tools {

/// Limits the check applies.
inline constexpr double kClipLevel = 0.988;    // −0.1 dBFS: at or above counts as clipped
inline constexpr double kMaxTruePeakDb = -1.0; // dBTP, 4x oversampled
inline constexpr double kMaxDc = 0.001;        // −60 dBFS mean
inline constexpr double kMaxEndSample = 0.004; // first and last sample of a one-shot sound
inline constexpr double kTargetToleranceDb = 1.0;
/// A one-shot sound's last kTailSeconds stay below kTailFloorDb (10 ms RMS windows): its tail
/// died away before the file ends, rather than being faded while it could still be heard.
inline constexpr double kTailFloorDb = -60.0;
inline constexpr double kTailSeconds = 0.1;
/// A suppressed gun is at least this much quieter than its open counterpart...
inline constexpr double kSuppressedBelowOpenLu = 10.0;
/// ...and its onset's share of energy in kCrackLowHz..kCrackHighHz (the supersonic bullet's
/// crack) at least this far under the open gun's.
inline constexpr double kCrackBelowOpenDb = 10.0;
inline constexpr double kCrackLowHz = 3000.0;
inline constexpr double kCrackHighHz = 12000.0;

struct SoundVerdict {
    bool measured = false; // false: unread or empty, left out of the comparisons between sounds
    LoudnessReport loudness;
    double truePeak = 0.0;             // full scale = 1
    double loudestTail = 0.0;          // loudest 10 ms RMS in the last kTailSeconds, full scale = 1
    BandLevels onset{};                // shots only: the first 200 ms' third-octave spectrum
    double crackShareDb = -200.0;      // shots only: the onset's 3–12 kHz share
    std::vector<std::string> problems; // empty: fit to ship
};

/// Judges one sound (mono samples in −1..1 at `rate`) against its list entry.
SoundVerdict CheckSound(const std::vector<float>& samples, int rate, const SoundEntry& entry);

/// Problems between sounds: every shot must be kShotHeadroomDb louder than every quiet sound.
/// `entries` and `verdicts` are parallel.
std::vector<std::string> CheckBalance(const std::vector<SoundEntry>& entries,
                                      const std::vector<SoundVerdict>& verdicts);

/// One gun's takes as the check sees them.
struct GunSpread {
    std::string gun;              // "Sound/Shot_Gun04"
    double ownSpread = 0.0;       // largest spectral distance between two of its takes
    std::string nearest;          // the gun nearest to it
    double nearestDistance = 0.0; // between the two guns' spectra (their takes' mean)
};

/// Problems between guns: a pair whose spectra (each the mean of its takes' band levels) are
/// no further apart than two takes of either gun are from each other; a suppressed gun not
/// kSuppressedBelowOpenLu under its open counterpart or keeping its crack. Fills `spreads` (one per
/// gun, in list order) when given. `entries` and `verdicts` are parallel.
std::vector<std::string> CheckGuns(const std::vector<SoundEntry>& entries,
                                   const std::vector<SoundVerdict>& verdicts,
                                   std::vector<GunSpread>* spreads = nullptr);

} // namespace tools
