/*
 * Judges sounds one at a time, then against each other. CheckSound measures a sound and leaves
 * both the numbers and the problems in its SoundVerdict. CheckBalance and CheckGuns read those
 * verdicts beside the entries, matched by position, so CheckSound has to run first; a verdict with
 * `measured` false takes no part in either. CheckGuns gathers shots into one group per gun and
 * compares the groups' band levels, loudness and crack share.
 */
#include "tools/audio/sound_check.h"

#include "tools/audio/true_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tools {

namespace {

// `x` with `decimals` places.
std::string Num(double x, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}

// The loudest 10 ms RMS among the windows that end within the last `seconds`.
double LoudestTail(const std::vector<float>& samples, int rate, double seconds) {
    const auto window = static_cast<std::size_t>(std::max(1, rate / 100));
    const auto span = static_cast<std::size_t>(seconds * rate);
    if (samples.size() < window)
        return 0.0;
    // Only the end of a window has to reach the tail; its start may lie before it. With 48000
    // samples at 48000 Hz and 0.1 s, firstEnd is 43200 and the first window covers samples 42720
    // to 43199. A shorter sound starts with the window at its beginning.
    const std::size_t firstEnd = samples.size() > span + window ? samples.size() - span : window;
    double sum = 0.0;
    for (std::size_t i = firstEnd - window; i < firstEnd; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    double loudest = sum;
    for (std::size_t end = firstEnd; end < samples.size(); ++end) {
        sum += static_cast<double>(samples[end]) * samples[end];
        sum -= static_cast<double>(samples[end - window]) * samples[end - window];
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(0.0, loudest) / static_cast<double>(window));
}

// One gun's takes: their verdicts, in list order.
struct Gun {
    std::string name;
    // The entry of the first measured take; CheckGuns reads the class and openGun from it for the
    // whole gun. Like `takes`, it points into the caller's vectors, which must outlive the Gun.
    const SoundEntry* first = nullptr;
    std::vector<const SoundVerdict*> takes;
};

std::vector<Gun> Guns(const std::vector<SoundEntry>& entries,
                      const std::vector<SoundVerdict>& verdicts) {
    std::vector<Gun> guns;
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < entries.size() && i < verdicts.size(); ++i) {
        if (!entries[i].IsShot() || !verdicts[i].measured)
            continue;
        const std::string name = GunOf(entries[i].path);
        // emplace leaves a known name's index alone, so `at` gives the group's place either way.
        // For a new name, guns.size() is the slot the push_back below fills.
        const auto [at, added] = index.emplace(name, guns.size());
        if (added)
            guns.push_back({name, &entries[i], {}});
        guns[at->second].takes.push_back(&verdicts[i]);
    }
    return guns;
}

// The largest spectral distance between two of a gun's takes.
double OwnSpread(const Gun& g) {
    double d = 0.0;
    for (std::size_t i = 0; i < g.takes.size(); ++i)
        for (std::size_t j = i + 1; j < g.takes.size(); ++j)
            d = std::max(d, SpectralDistance(g.takes[i]->onset, g.takes[j]->onset));
    return d;
}

// The gun's spectrum: its takes' band levels averaged (in dB).
BandLevels Mean(const Gun& g) {
    // Takes at -20 and -30 dB in a band average to -25, which is not the level of their mean
    // energy.
    BandLevels m{};
    for (const SoundVerdict* t : g.takes)
        for (int b = 0; b < kThirdOctaveBands; ++b)
            m[b] += t->onset[b] / static_cast<double>(g.takes.size());
    return m;
}

// The starting value of ±1e9 lies beyond real levels, so the first take replaces it; Guns makes no
// group without a take.
template <class Get>
double Extreme(const Gun& g, Get get, bool largest) {
    double v = largest ? -1e9 : 1e9;
    for (const SoundVerdict* t : g.takes)
        v = largest ? std::max(v, get(*t)) : std::min(v, get(*t));
    return v;
}

} // namespace

SoundVerdict CheckSound(const std::vector<float>& samples, int rate, const SoundEntry& entry) {
    SoundVerdict v;
    // Leaves `measured` false; front() and back() further down need at least one sample.
    if (samples.empty()) {
        v.problems.push_back("it is empty");
        return v;
    }
    v.measured = true;
    v.loudness = MeasureLoudness(samples.data(), samples.size(), rate);
    v.truePeak = MeasureTruePeak(samples.data(), samples.size());
    const LoudnessReport& l = v.loudness;
    const auto clipped = static_cast<std::size_t>(std::count_if(
        samples.begin(), samples.end(), [](float x) { return std::abs(x) >= kClipLevel; }));
    if (clipped > 0)
        v.problems.push_back("it clips: " + std::to_string(clipped) + " samples at or above " +
                             Num(ToDb(kClipLevel), 1) + " dBFS");
    // Tested apart from clipping, since the wave can swing over -1 dBTP between samples that all
    // stay under the clip level.
    if (ToDb(v.truePeak) > kMaxTruePeakDb)
        v.problems.push_back("true peak " + Num(ToDb(v.truePeak), 2) + " dBTP, above " +
                             Num(kMaxTruePeakDb, 1) + " (limit it lower)");
    if (std::abs(l.dc) > kMaxDc)
        v.problems.push_back("DC offset " + Num(l.dc, 4) + " of full scale (at most " +
                             Num(kMaxDc, 4) + ")");
    if (entry.kind == SoundClass::Loop) {
        // The loop's seam must be no bigger a step than the sound takes anywhere else.
        float largest = 0.0f;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
        const float seam = std::abs(samples.front() - samples.back());
        if (seam > largest)
            v.problems.push_back("its loop seam jumps by " + Num(seam, 3) +
                                 " (largest step elsewhere " + Num(largest, 3) + ")");
    } else {
        // Leads come here too: they are spared the tail test below, but both their end samples
        // must stay within 0.004.
        const double first = std::abs(samples.front()), last = std::abs(samples.back());
        if (first > kMaxEndSample || last > kMaxEndSample)
            v.problems.push_back("it clicks at an end: first sample " + Num(first, 4) + ", last " +
                                 Num(last, 4) + " (fade it in and out)");
    }
    if (entry.kind != SoundClass::Loop && entry.kind != SoundClass::Lead) {
        v.loudestTail = LoudestTail(samples, rate, kTailSeconds);
        if (ToDb(v.loudestTail) > kTailFloorDb)
            v.problems.push_back("its tail is cut at " + Num(ToDb(v.loudestTail), 1) +
                                 " dBFS in the last " + Num(kTailSeconds * 1000.0, 0) +
                                 " ms (let it fall below " + Num(kTailFloorDb, 0) +
                                 " dBFS before the end)");
    }
    // Other classes keep the zeroed onset and the -200 dB share, so these two fields carry a
    // measurement only for shots.
    if (entry.IsShot()) {
        v.onset = OnsetBands(samples.data(), samples.size(), rate);
        v.crackShareDb =
            OnsetBandShareDb(samples.data(), samples.size(), rate, kCrackLowHz, kCrackHighHz);
    }
    if (std::abs(l.integrated - entry.targetLufs) > kTargetToleranceDb)
        v.problems.push_back("loudness " + Num(l.integrated, 1) + " LUFS, target " +
                             Num(entry.targetLufs, 1) + " (within " + Num(kTargetToleranceDb, 0) +
                             " LU)");
    return v;
}

// Comparing the quietest shot, open or suppressed, with the loudest quiet sound settles every
// pair, so at most one problem comes back. A shot at -20 LUFS and a casing at -30 are 10 dB apart,
// short of 12. Without one of each, nothing is compared.
std::vector<std::string> CheckBalance(const std::vector<SoundEntry>& entries,
                                      const std::vector<SoundVerdict>& verdicts) {
    std::vector<std::string> out;
    const SoundEntry* quietest = nullptr;
    const SoundEntry* loudest = nullptr;
    double shotMin = 1e9, quietMax = -1e9;
    for (std::size_t i = 0; i < entries.size() && i < verdicts.size(); ++i) {
        if (!verdicts[i].measured)
            continue;
        const double l = verdicts[i].loudness.integrated;
        if (entries[i].IsShot() && l < shotMin) {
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

std::vector<std::string> CheckGuns(const std::vector<SoundEntry>& entries,
                                   const std::vector<SoundVerdict>& verdicts,
                                   std::vector<GunSpread>* spreads) {
    std::vector<std::string> out;
    const std::vector<Gun> guns = Guns(entries, verdicts);
    std::vector<double> own(guns.size());
    std::vector<BandLevels> mean(guns.size());
    for (std::size_t i = 0; i < guns.size(); ++i) {
        own[i] = OwnSpread(guns[i]);
        mean[i] = Mean(guns[i]);
    }
    if (spreads)
        spreads->assign(guns.size(), {});
    for (std::size_t i = 0; i < guns.size(); ++i) {
        // Starts with no neighbour at a distance that real ones undercut; a gun alone in the list
        // keeps the empty name and 1e9.
        if (spreads)
            (*spreads)[i] = {guns[i].name, own[i], "", 1e9};
        // Runs over both orders of a pair so that each gun finds its own nearest; the j > i test
        // reports the pair once.
        for (std::size_t j = 0; j < guns.size(); ++j) {
            if (i == j)
                continue;
            // Own spreads of 2.0 and 3.5 dB set the limit at 3.5: means 3.5 apart are reported,
            // 3.6 apart are not.
            const double d = SpectralDistance(mean[i], mean[j]);
            if (spreads && d < (*spreads)[i].nearestDistance)
                (*spreads)[i] = {guns[i].name, own[i], guns[j].name, d};
            if (j > i && d <= std::max(own[i], own[j]))
                out.push_back(guns[i].name + " and " + guns[j].name + " sound alike: " +
                              "they are " + Num(d, 2) + " dB apart, no more than " +
                              "their own takes (" + Num(own[i], 2) + ", " + Num(own[j], 2) +
                              " dB; third-octave RMS difference of the first 200 ms)");
        }
    }
    for (const Gun& g : guns) {
        if (g.first->kind != SoundClass::Suppressed)
            continue;
        // Matches the group name, so openGun carries no take number, and Guns must have kept a
        // measured take of that gun. Otherwise the gun is reported and its two comparisons are
        // skipped.
        const auto open = std::find_if(guns.begin(), guns.end(), [&](const Gun& o) {
            return o.name == g.first->openGun && o.first->kind == SoundClass::Shot;
        });
        if (open == guns.end()) {
            out.push_back(g.name + " is held against \"" + g.first->openGun +
                          "\", which is no open shot in the list");
            continue;
        }
        auto lufs = [](const SoundVerdict& v) { return v.loudness.integrated; };
        auto crack = [](const SoundVerdict& v) { return v.crackShareDb; };
        // The least favourable takes decide: suppressed ones at -30 and -28 LUFS against open ones
        // at -19 and -17 leave 9 LU, under the 10 required.
        const double loudest = Extreme(g, lufs, true), openQuietest = Extreme(*open, lufs, false);
        if (openQuietest - loudest < kSuppressedBelowOpenLu)
            out.push_back(g.name + " (" + Num(loudest, 1) + " LUFS) is not " +
                          Num(kSuppressedBelowOpenLu, 0) + " LU below its open " + open->name +
                          " (" + Num(openQuietest, 1) + " LUFS)");
        // Again the least favourable takes: the strongest suppressed share against the weakest
        // open one. Being a share of the onset's energy, it does not fall just because the whole
        // shot is quieter.
        const double cracks = Extreme(g, crack, true), openCrack = Extreme(*open, crack, false);
        if (openCrack - cracks < kCrackBelowOpenDb)
            out.push_back(g.name + " keeps the crack: " + Num(cracks, 1) + " dB of its onset in " +
                          Num(kCrackLowHz / 1000.0, 0) + "–" + Num(kCrackHighHz / 1000.0, 0) +
                          " kHz against " + Num(openCrack, 1) + " dB for " + open->name +
                          " (at least " + Num(kCrackBelowOpenDb, 0) + " dB less)");
    }
    return out;
}

} // namespace tools
