// gunstand-sound-check: reports each generated sound's loudness, true peak and tail, and each
// gun's nearest neighbour, and fails (exit 1) on clipping, a true peak over −1 dBTP, a DC offset,
// a click at an end, a tail cut above −60 dBFS, a level off its target, shots not far enough
// above the quiet sounds, two guns that sound alike, or a suppressed gun too close to its open
// counterpart. The build runs it after generating the sounds.
//
// Usage: gunstand-sound-check --assets DIR --sounds tools/sounds.txt [--report FILE]
#include "tools/audio/sound_check.h"
#include "tools/audio/sound_list.h"
#include "tools/audio/wav_read.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string assets, list, report;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--assets")
            assets = argv[i + 1];
        else if (key == "--sounds")
            list = argv[i + 1];
        else if (key == "--report")
            report = argv[i + 1];
    }
    if (assets.empty() || list.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: gunstand-sound-check --assets DIR --sounds FILE "
                             "[--report FILE]\n");
        return 2;
    }
    std::vector<tools::SoundEntry> entries;
    std::string error;
    if (!tools::ReadSoundList(list, entries, error)) {
        std::fprintf(stderr, "gunstand-sound-check: %s\n", error.c_str());
        return 1;
    }
    std::vector<tools::SoundVerdict> verdicts;
    std::string text =
        "sound                          class       LUFS  target  max-M  peak dBFS  dBTP  "
        "tail dBFS  DC\n";
    int problems = 0;
    for (const tools::SoundEntry& e : entries) {
        std::vector<float> samples;
        int rate = 0;
        const std::string file = assets + "/" + e.path + ".wav";
        tools::SoundVerdict v;
        if (!tools::ReadWav16(file, samples, rate, error))
            v.problems.push_back(error);
        else
            v = tools::CheckSound(samples, rate, e);
        char row[256];
        std::snprintf(row, sizeof row, "%-30s %-10s %6.1f %6.1f %6.1f %9.1f %6.1f %9.1f %9.5f\n",
                      e.path.c_str(), tools::ClassName(e.kind), v.loudness.integrated, e.targetLufs,
                      v.loudness.maxMomentary, tools::ToDb(v.loudness.peak),
                      tools::ToDb(v.truePeak), tools::ToDb(v.loudestTail), v.loudness.dc);
        text += row;
        for (const std::string& p : v.problems) {
            std::fprintf(stderr, "gunstand-sound-check: %s: %s\n", e.path.c_str(), p.c_str());
            ++problems;
        }
        verdicts.push_back(std::move(v));
    }
    std::vector<std::string> between = tools::CheckBalance(entries, verdicts);
    std::vector<tools::GunSpread> spreads;
    for (std::string& p : tools::CheckGuns(entries, verdicts, &spreads))
        between.push_back(std::move(p));
    for (const std::string& p : between) {
        std::fprintf(stderr, "gunstand-sound-check: %s\n", p.c_str());
        ++problems;
    }
    text += "\ngun (first 200 ms, third-octave)  own takes dB  nearest gun        dB apart\n";
    for (const tools::GunSpread& g : spreads) {
        char row[256];
        std::snprintf(row, sizeof row, "%-33s %12.2f  %-18s %8.2f\n", g.gun.c_str(), g.ownSpread,
                      g.nearest.c_str(), g.nearestDistance);
        text += row;
    }
    if (!report.empty()) {
        std::ofstream out(report);
        out << text;
    }
    if (problems > 0) {
        std::fprintf(stderr, "gunstand-sound-check: %d problem(s); the full table is in %s\n",
                     problems, report.empty() ? "--report" : report.c_str());
        return 1;
    }
    std::printf("gunstand-sound-check: %zu sounds fit (table in %s)\n", entries.size(),
                report.empty() ? "--report" : report.c_str());
    return 0;
}
