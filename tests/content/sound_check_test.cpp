// The loudness scale and the sound check: the measure reads known signals as the standard says,
// each kind of fault is caught, and the shipped sounds — every gun's takes among them — pass,
// with shots well above the casings and clicks and their energy where phone speakers play.
#include "tools/audio/loudness.h"
#include "tools/audio/sound_check.h"
#include "tools/audio/sound_list.h"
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

// A tone with 10 ms fades, fit to ship.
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

TEST(SoundCheck, EachFaultIsCaught) {
    tools::SoundEntry entry;
    entry.path = "Sound/Test";
    entry.kind = tools::SoundClass::Other;
    entry.targetLufs = -23.0;
    const std::vector<float> good = Faded(997.0, 0.1, 1.0);
    struct Case {
        const char* name;
        std::vector<float> samples;
        tools::SoundClass kind;
        const char* problem; // part of the one problem expected, or null for none
    };
    std::vector<float> clipped = good, dc = good, clickEnd = good, clickStart = good;
    clipped[kRate / 2] = 1.0f;
    for (float& x : dc)
        x += 0.002f;
    clickEnd.back() = 0.05f;
    clickStart.front() = -0.05f;
    // A loop that joins (whole cycles) and one that jumps back at its seam (a slow ramp).
    const std::vector<float> goodLoop = Sine(1000.0, 0.1, 1.0);
    std::vector<float> badLoop = goodLoop;
    for (std::size_t i = 0; i < badLoop.size(); ++i)
        badLoop[i] += 0.2f * static_cast<float>(i) / static_cast<float>(badLoop.size()) - 0.1f;
    const Case cases[] = {
        {"fit", good, tools::SoundClass::Other, nullptr},
        {"clipped", clipped, tools::SoundClass::Other, "clips"},
        {"DC offset", dc, tools::SoundClass::Other, "DC offset"},
        {"click at the end", clickEnd, tools::SoundClass::Other, "clicks at an end"},
        {"click at the start", clickStart, tools::SoundClass::Other, "clicks at an end"},
        {"too quiet", Faded(997.0, 0.02, 1.0), tools::SoundClass::Other, "target"},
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
        ASSERT_EQ(v.problems.size(), 1u);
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
    EXPECT_TRUE(tools::CheckBalance(entries, verdicts).empty());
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
