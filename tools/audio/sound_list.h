// The generated sounds' list (tools/sounds.txt): each line a resource path, its class and the
// loudness it is mastered to (and, for a suppressed gun, its open counterpart). The generator
// and the loudness check read the same list.
#pragma once

#include <string>
#include <vector>

namespace tools {

/// How a sound is judged: shots (open or suppressed) must stand at least kShotHeadroomDb above
/// every quiet sound and sound unlike every other gun; a suppressed shot is also held against
/// its open counterpart; loops are played end to start, so they have no fades and must join
/// without a jump; a lead runs straight into a loop, so its end is not a tail.
enum class SoundClass { Shot, Suppressed, Quiet, Other, Loop, Lead };

/// The class's word in the list ("shot", "suppressed", ...).
const char* ClassName(SoundClass kind);

/// Shots are at least this much louder than casings and clicks.
inline constexpr double kShotHeadroomDb = 12.0;

struct SoundEntry {
    std::string path; // "Sound/Shot_Gun01_1"
    SoundClass kind = SoundClass::Other;
    double targetLufs = -23.0; // integrated loudness the generator masters it to
    std::string openGun;       // suppressed: the open gun it is held against ("Sound/Shot_Gun16")
    int line = 0;

    /// A shot of either kind.
    bool IsShot() const { return kind == SoundClass::Shot || kind == SoundClass::Suppressed; }
};

/// The gun a shot's take belongs to: its path without the take's "_N" ("Sound/Shot_Gun04_2"
/// → "Sound/Shot_Gun04"); the path itself when it has no take number.
std::string GunOf(const std::string& path);

/// Reads the list; false with `error` naming the file, line and fault.
bool ReadSoundList(const std::string& file, std::vector<SoundEntry>& out, std::string& error);
/// Parses one line's text (comment already removed); false with the reason.
bool ParseSoundLine(const std::string& text, SoundEntry& out, std::string& error);

} // namespace tools
