// The generated sounds' list (tools/sounds.txt): each line a resource path, its class and the
// loudness it is mastered to. The generator and the loudness check read the same list.
#pragma once

#include <string>
#include <vector>

namespace tools {

/// How a sound is judged: shots must stand at least kShotHeadroomDb above every quiet sound;
/// loops are played end to start, so they have no fades and must join without a jump.
enum class SoundClass { Shot, Quiet, Other, Loop };

/// Shots are at least this much louder than casings and clicks.
inline constexpr double kShotHeadroomDb = 12.0;

struct SoundEntry {
    std::string path; // "Sound/Shot_Gun01_1"
    SoundClass kind = SoundClass::Other;
    double targetLufs = -23.0; // integrated loudness the generator masters it to
    int line = 0;
};

/// Reads the list; false with `error` naming the file, line and fault.
bool ReadSoundList(const std::string& file, std::vector<SoundEntry>& out, std::string& error);
/// Parses one line's text (comment already removed); false with the reason.
bool ParseSoundLine(const std::string& text, SoundEntry& out, std::string& error);

} // namespace tools
