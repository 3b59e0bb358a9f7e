// The loudness scale and the sound check: the measures (loudness, true peak, onset spectra) read
// known signals as they should, each kind of fault is caught, and the shipped sounds — every
// gun's takes among them — pass, with shots well above the casings and clicks, every gun
// apart from every other, and their energy where phone speakers play.
#include "tools/audio/band_levels.h"
#include "tools/audio/loudness.h"
#include "tools/audio/sound_check.h"
#include "tools/audio/sound_list.h"
#include "tools/audio/true_peak.h"
#include "tools/audio/wav_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double hz, double amplitude, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude *
                                  std::sin(2.0 * kPi * hz * static_cast<double>(i) / kRate));
    return s;
}

// A tone with 10 ms fades: cut while it could still be heard...
std::vector<float> Faded(double hz, double amplitude, double seconds) {
    std::vector<float> s = Sine(hz, amplitude, seconds);
    const std::size_t n = kRate / 100;
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
    return s;
}

// ...and followed by 150 ms of silence, as if its tail had died away: fit to ship.
std::vector<float> Ended(std::vector<float> s) {
    s.resize(s.size() + kRate * 15 / 100, 0.0f);
    return s;
}

// White noise from a fixed seed, optionally low-passed (one pole at `cutoff` Hz).
std::vector<float> Noise(std::size_t n, std::uint32_t seed, double cutoff = 0.0) {
    std::vector<float> s(n);
    double y = 0.0;
    const double a = cutoff > 0.0 ? 1.0 - std::exp(-2.0 * kPi * cutoff / kRate) : 1.0;
    for (float& x : s) {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        y += a * (white - y);
        x = static_cast<float>(0.3 * y);
    }
    return s;
}

TEST(Loudness, KnownSignals) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        double lufs;
    };
    std::vector<float> shortThenSilence = Sine(997.0, 1.0, 0.1);
    const Case cases[] = {
        // The standard's reference: a full-scale 997 Hz sine reads −3.01.
        {"997 Hz at 0 dBFS", Sine(997.0, 1.0, 2.0), -3.01},
        {"997 Hz at -20 dBFS", Sine(997.0, 0.1, 2.0), -23.01},
        // 0.1 s measured over one 400 ms block: a quarter of the energy, −6 dB.
        {"a short tone over a whole block", shortThenSilence, -9.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tools::LoudnessReport r =
            tools::MeasureLoudness(c.samples.data(), c.samples.size(), kRate);
        EXPECT_NEAR(r.integrated, c.lufs, 0.1);
    }
    // The K-weighting lifts the top (a shelf of up to +4 dB) and cuts the bottom (a high-pass
    // near 38 Hz), against the same level at 1 kHz.
    auto lufs = [](const std::vector<float>& x) {
        return tools::MeasureLoudness(x.data(), x.size(), kRate).integrated;
    };
    const double at1k = lufs(Sine(997.0, 0.1, 2.0));
    EXPECT_GT(lufs(Sine(4000.0, 0.1, 2.0)) - at1k, 2.5);
    EXPECT_LT(lufs(Sine(4000.0, 0.1, 2.0)) - at1k, 4.2);
    EXPECT_LT(lufs(Sine(40.0, 0.1, 2.0)) - at1k, -5.0);
    EXPECT_GT(lufs(Sine(40.0, 0.1, 2.0)) - at1k, -7.0);
    // Gating: a loud second then three near-silent ones reads close to the loud second alone
    // (only the blocks straddling the edge pull it down), not 6 dB below as a plain mean would.
    std::vector<float> gated = Sine(997.0, 0.1, 1.0);
    const std::vector<float> quiet = Sine(997.0, 0.001, 3.0);
    gated.insert(gated.end(), quiet.begin(), quiet.end());
    EXPECT_GT(lufs(gated), -24.0);
    EXPECT_LT(lufs(gated), -23.0);
    const std::vector<float> silence(kRate, 0.0f);
    EXPECT_LT(tools::MeasureLoudness(silence.data(), silence.size(), kRate).integrated, -100.0);
}

TEST(TruePeak, ReadsTheWaveBetweenSamples) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        double truePeak; // full scale
    };
    // A quarter of the rate, its samples 45° off the crests: they read 0.707 of the wave. It
    // fades in and out over 10 ms (an abrupt start would ring over its level in any meter).
    std::vector<float> quarter(kRate / 10);
    for (std::size_t i = 0; i < quarter.size(); ++i) {
        const double edge =
            std::min(1.0, static_cast<double>(std::min(i, quarter.size() - 1 - i)) / 441.0);
        quarter[i] = static_cast<float>(edge * 0.9 *
                                        std::sin(kPi / 2.0 * static_cast<double>(i) + kPi / 4.0));
    }
    const Case cases[] = {
        {"a low tone: samples meet the crests", Sine(997.0, 0.5, 0.5), 0.5},
        {"a quarter-rate tone between its samples", quarter, 0.9},
        {"silence", std::vector<float>(1000, 0.0f), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(tools::MeasureTruePeak(c.samples.data(), c.samples.size()), c.truePeak, 0.01);
    }
    // The check refuses the quarter-rate tone (samples at −3.9 dBFS, true peak −0.9 dBTP).
    const std::vector<float> overs = Ended(quarter);
    tools::SoundEntry entry;
    entry.kind = tools::SoundClass::Other;
    entry.targetLufs = tools::MeasureLoudness(overs.data(), overs.size(), kRate).integrated;
    const tools::SoundVerdict v = tools::CheckSound(overs, kRate, entry);
    ASSERT_EQ(v.problems.size(), 1u);
    EXPECT_NE(v.problems[0].find("true peak"), std::string::npos) << v.problems[0];
}

TEST(OnsetSpectrum, ShapeNotLevelAndOnlyTheOnset) {
    const std::vector<float> white = Noise(kRate, 1), dark = Noise(kRate, 2, 800.0);
    std::vector<float> quieter = white;
    for (float& x : quieter)
        x *= 0.1f;
    auto bands = [](const std::vector<float>& x) {
        return tools::OnsetBands(x.data(), x.size(), kRate);
    };
    // The level does not count, the shape does.
    EXPECT_NEAR(tools::SpectralDistance(bands(white), bands(quieter)), 0.0, 1e-6);
    EXPECT_GT(tools::SpectralDistance(bands(white), bands(dark)), 5.0);
    // Two seeds of one noise are near each other.
    EXPECT_LT(tools::SpectralDistance(bands(white), bands(Noise(kRate, 3))), 2.0);
    // What comes after the first 200 ms is not looked at.
    std::vector<float> whiteThenDark = white;
    std::copy(dark.begin() + kRate / 4, dark.end(), whiteThenDark.begin() + kRate / 4);
    EXPECT_NEAR(tools::SpectralDistance(bands(white), bands(whiteThenDark)), 0.0, 1e-6);
    // White noise has about 40 % of its energy in 3–12 kHz (9 of 22 kHz); the dark far less.
    const double whiteShare =
        tools::OnsetBandShareDb(white.data(), white.size(), kRate, 3000.0, 12000.0);
    EXPECT_NEAR(whiteShare, 10.0 * std::log10(9000.0 / 22050.0), 0.5);
    EXPECT_LT(tools::OnsetBandShareDb(dark.data(), dark.size(), kRate, 3000.0, 12000.0),
              whiteShare - 4.0);
}

TEST(SoundCheck, EachFaultIsCaught) {
    tools::SoundEntry entry;
    entry.path = "Sound/Test";
    entry.kind = tools::SoundClass::Other;
    entry.targetLufs = -23.0;
    const std::vector<float> good = Ended(Faded(997.0, 0.1, 1.0));
    struct Case {
        const char* name;
        std::vector<float> samples;
        tools::SoundClass kind;
        const char* problem;   // part of the first problem expected, or null for none
        std::size_t count = 1; // problems expected
    };
    std::vector<float> clipped = good, dc = good, clickEnd = good, clickStart = good;
    clipped[kRate / 2] = 1.0f;
    for (float& x : dc)
        x += 0.002f;
    clickEnd.back() = 0.005f;
    clickStart.front() = -0.05f;
    // A tail at −46 dBFS in the file's last 100 ms, faded out over its last 10 ms.
    std::vector<float> cutTail = good;
    const std::vector<float> quietTone = Faded(997.0, 0.007, 0.12);
    std::copy(quietTone.begin(), quietTone.end(), cutTail.end() - quietTone.size());
    // A loop that joins (whole cycles) and one that jumps back at its seam (a slow ramp).
    const std::vector<float> goodLoop = Sine(1000.0, 0.1, 1.0);
    std::vector<float> badLoop = goodLoop;
    for (std::size_t i = 0; i < badLoop.size(); ++i)
        badLoop[i] += 0.2f * static_cast<float>(i) / static_cast<float>(badLoop.size()) - 0.1f;
    const Case cases[] = {
        {"fit", good, tools::SoundClass::Other, nullptr},
        // A full-scale sample is over the true-peak ceiling too.
        {"clipped", clipped, tools::SoundClass::Other, "clips", 2},
        // The offset stands in the silent tail too.
        {"DC offset", dc, tools::SoundClass::Other, "DC offset", 2},
        {"click at the end", clickEnd, tools::SoundClass::Other, "clicks at an end"},
        {"click at the start", clickStart, tools::SoundClass::Other, "clicks at an end"},
        {"too quiet", Ended(Faded(997.0, 0.02, 1.0)), tools::SoundClass::Other, "target"},
        {"tail cut while audible", cutTail, tools::SoundClass::Other, "tail is cut"},
        {"a shot's tail too", cutTail, tools::SoundClass::Shot, "tail is cut"},
        {"a lead runs into its loop", Faded(997.0, 0.1, 1.0), tools::SoundClass::Lead, nullptr},
        {"loop that joins", goodLoop, tools::SoundClass::Loop, nullptr},
        {"loop that jumps", badLoop, tools::SoundClass::Loop, "seam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry.kind = c.kind;
        const tools::SoundVerdict v = tools::CheckSound(c.samples, kRate, entry);
        if (!c.problem) {
            EXPECT_TRUE(v.problems.empty()) << v.problems.front();
            continue;
        }
        ASSERT_EQ(v.problems.size(), c.count);
        EXPECT_NE(v.problems[0].find(c.problem), std::string::npos) << v.problems[0];
    }
}

TEST(SoundCheck, ShotsMustStandTwelveDbAboveQuietSounds) {
    auto entry = [](const char* path, tools::SoundClass kind) {
        tools::SoundEntry e;
        e.path = path;
        e.kind = kind;
        return e;
    };
    auto verdict = [](double lufs) {
        tools::SoundVerdict v;
        v.measured = true;
        v.loudness.integrated = lufs;
        return v;
    };
    const std::vector<tools::SoundEntry> entries = {
        entry("Sound/Shot_A", tools::SoundClass::Shot),
        entry("Sound/Shot_B", tools::SoundClass::Shot),
        entry("Sound/Clink", tools::SoundClass::Quiet),
        entry("Sound/Reload", tools::SoundClass::Other)};
    // The reload (other) is not held to the rule; the quietest shot is.
    EXPECT_TRUE(
        tools::CheckBalance(entries, {verdict(-14), verdict(-20), verdict(-32), verdict(-15)})
            .empty());
    const auto close =
        tools::CheckBalance(entries, {verdict(-14), verdict(-20), verdict(-31), verdict(-15)});
    ASSERT_EQ(close.size(), 1u);
    EXPECT_NE(close[0].find("Sound/Shot_B"), std::string::npos);
    EXPECT_NE(close[0].find("Sound/Clink"), std::string::npos);
}

// Guns as the check sees them: each take's onset spectrum, loudness and crack share.
struct GunCase {
    std::vector<tools::SoundEntry> entries;
    std::vector<tools::SoundVerdict> verdicts;

    void Add(const std::string& gun, tools::SoundClass kind, const tools::BandLevels& shape,
             double lufs, double crack, const std::string& open = "") {
        for (int take = 0; take < 3; ++take) {
            tools::SoundEntry e;
            e.path = gun + "_" + std::to_string(take + 1);
            e.kind = kind;
            e.openGun = open;
            tools::SoundVerdict v;
            v.measured = true;
            v.onset = shape;
            // The takes differ by ±0.5 dB in alternate bands.
            for (int b = 0; b < tools::kThirdOctaveBands; ++b)
                v.onset[b] += (b + take) % 2 ? 0.5 * (take - 1) : 0.0;
            v.loudness.integrated = lufs;
            v.crackShareDb = crack;
            entries.push_back(e);
            verdicts.push_back(v);
        }
    }
};

tools::BandLevels Shape(double tilt) {
    tools::BandLevels b{};
    for (int i = 0; i < tools::kThirdOctaveBands; ++i)
        b[i] = -20.0 + tilt * (i - 14);
    return b;
}

TEST(SoundCheck, GunsApartAndSuppressedUnderTheirOpenGuns) {
    struct Case {
        const char* name;
        double secondTilt;      // the second open gun's spectrum against the first's (tilt 0)
        double suppressedLufs;  // the suppressed gun (held against the first, at −15 LUFS)
        double suppressedCrack; // its 3–12 kHz share (the first's is −8 dB)
        const char* open;       // the gun it names
        const char* problem;    // part of the one problem expected, or null
    };
    const Case cases[] = {
        {"all apart", 1.0, -26.0, -20.0, "Sound/Shot_A", nullptr},
        {"two guns alike", 0.02, -26.0, -20.0, "Sound/Shot_A", "sound alike"},
        {"suppressed too loud", 1.0, -23.0, -20.0, "Sound/Shot_A", "not 10 LU below"},
        {"suppressed keeps the crack", 1.0, -26.0, -12.0, "Sound/Shot_A", "keeps the crack"},
        {"no such open gun", 1.0, -26.0, -20.0, "Sound/Shot_Z", "no open shot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunCase g;
        g.Add("Sound/Shot_A", tools::SoundClass::Shot, Shape(0.0), -15.0, -8.0);
        g.Add("Sound/Shot_B", tools::SoundClass::Shot, Shape(c.secondTilt), -15.0, -8.0);
        g.Add("Sound/Shot_S", tools::SoundClass::Suppressed, Shape(-1.0), c.suppressedLufs,
              c.suppressedCrack, c.open);
        std::vector<tools::GunSpread> spreads;
        const std::vector<std::string> problems = tools::CheckGuns(g.entries, g.verdicts, &spreads);
        ASSERT_EQ(spreads.size(), 3u);
        EXPECT_EQ(spreads[0].gun, "Sound/Shot_A");
        EXPECT_GT(spreads[0].ownSpread, 0.0);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    // A gun whose files could not be read is left out rather than compared as silence.
    GunCase g;
    g.Add("Sound/Shot_A", tools::SoundClass::Shot, Shape(0.0), -15.0, -8.0);
    g.Add("Sound/Shot_B", tools::SoundClass::Shot, Shape(0.0), -15.0, -8.0);
    for (std::size_t i = 3; i < 6; ++i)
        g.verdicts[i].measured = false;
    EXPECT_TRUE(tools::CheckGuns(g.entries, g.verdicts).empty());
}

TEST(SoundList, GunOfATake) {
    EXPECT_EQ(tools::GunOf("Sound/Shot_Gun04_2"), "Sound/Shot_Gun04");
    EXPECT_EQ(tools::GunOf("Sound/Shot_Gun04_12"), "Sound/Shot_Gun04");
    EXPECT_EQ(tools::GunOf("Sound/Shot_Gun"), "Sound/Shot_Gun");
    EXPECT_EQ(tools::GunOf("Sound/Shot_"), "Sound/Shot_");
    EXPECT_EQ(tools::GunOf("Sound/Shot_A_x"), "Sound/Shot_A_x");
}

TEST(SoundList, LinesAndTheirFaults) {
    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"Sound/Shot_Gun01_1 shot -17", true},
        {"Sound/Loop  loop   -24.5", true},
        {"Sound/X shot", false},
        {"Sound/X bang -17", false},
        {"Sound/X shot loud", false},
        {"Sound/X shot 3", false},
        {"Sound/X shot -17 extra", false},
        {"Sound/X suppressed -25 Sound/Shot_Gun16", true},
        {"Sound/X suppressed -25", false},
        {"Sound/X suppressed -25 Sound/A Sound/B", false},
        {"Sound/X lead -24", true},
        {"Sound/X shot -17 Sound/Shot_Gun16", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tools::SoundEntry e;
        std::string error;
        EXPECT_EQ(tools::ParseSoundLine(c.line, e, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
    }
}

// Energy share in a band, by a second-order band-pass (quality 0.7 round 2 kHz covers 1–4 kHz).
double BandShareDb(const std::vector<float>& x, double hz, double q) {
    const double w = 2.0 * kPi * hz / kRate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w) / a0,
                 a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, band = 0, all = 0;
    for (float v : x) {
        const double y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        band += y * y;
        all += static_cast<double>(v) * v;
    }
    return 10.0 * std::log10(band / all);
}

TEST(ShippedSounds, PassTheCheckAndEveryGunHasTakesThatCarry) {
    std::vector<tools::SoundEntry> entries;
    std::string error;
    ASSERT_TRUE(tools::ReadSoundList(GUNSTAND_SOURCE_DIR "/tools/sounds.txt", entries, error))
        << error;
    std::vector<tools::SoundVerdict> verdicts;
    std::map<std::string, std::vector<std::vector<float>>> takes; // by gun
    for (const tools::SoundEntry& e : entries) {
        SCOPED_TRACE(e.path);
        std::vector<float> samples;
        int rate = 0;
        ASSERT_TRUE(tools::ReadWav16(GUNSTAND_BINARY_DIR "/assets/" + e.path + ".wav", samples,
                                     rate, error))
            << error;
        ASSERT_EQ(rate, kRate);
        verdicts.push_back(tools::CheckSound(samples, rate, e));
        for (const std::string& p : verdicts.back().problems)
            ADD_FAILURE() << p;
        if (e.path.rfind("Sound/Shot_Gun", 0) == 0)
            takes[e.path.substr(11, 5)].push_back(std::move(samples));
    }
    for (const std::string& p : tools::CheckBalance(entries, verdicts))
        ADD_FAILURE() << p;
    for (const std::string& p : tools::CheckGuns(entries, verdicts))
        ADD_FAILURE() << p;
    ASSERT_EQ(takes.size(), 17u);
    for (const auto& [gun, list] : takes) {
        SCOPED_TRACE(gun);
        EXPECT_GE(list.size(), 2u);
        EXPECT_NE(list[0], list[1]);
        // A phone speaker plays little below 200 Hz: the 1–4 kHz band must carry the shot
        // (the launcher's hollow thump least of all).
        for (const auto& take : list)
            EXPECT_GT(BandShareDb(take, 2000.0, 0.7), gun == "Gun01" ? -15.0 : -10.0);
    }
}

} // namespace
