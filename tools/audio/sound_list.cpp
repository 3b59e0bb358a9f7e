/*
 * Turns the text list of sounds into entries. ReadSoundList strips comments and blank lines and
 * hands the rest to ParseSoundLine, which knows only the line's text; the reader adds file and
 * line number to its reason. The first bad line ends the reading.
 */
#include "tools/audio/sound_list.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tools {

// Fields are split at whitespace, so a path cannot contain spaces. `out` may be partly filled when
// this returns false.
bool ParseSoundLine(const std::string& text, SoundEntry& out, std::string& error) {
    std::istringstream in(text);
    std::string kind, target, extra;
    if (!(in >> out.path >> kind >> target)) {
        error = "expected \"<path> <shot|quiet|other|loop> <target LUFS>\"";
        return false;
    }
    if (in >> extra) {
        error = "unexpected \"" + extra + "\" after the target loudness";
        return false;
    }
    if (kind == "shot")
        out.kind = SoundClass::Shot;
    else if (kind == "quiet")
        out.kind = SoundClass::Quiet;
    else if (kind == "other")
        out.kind = SoundClass::Other;
    else if (kind == "loop")
        out.kind = SoundClass::Loop;
    else {
        error = "unknown class \"" + kind + "\" (shot, quiet, other or loop)";
        return false;
    }
    // `end` shows where the number stopped: at the start for "loud", at the "d" for "-14dB", and
    // both are refused.
    char* end = nullptr;
    out.targetLufs = std::strtod(target.c_str(), &end);
    if (end == target.c_str() || *end != '\0' || out.targetLufs > 0.0 || out.targetLufs < -70.0) {
        error = "target loudness \"" + target + "\" is not a number of LUFS between -70 and 0";
        return false;
    }
    return true;
}

// Entries are appended to `out`, and those read before a bad line stay there.
bool ReadSoundList(const std::string& file, std::vector<SoundEntry>& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read \"" + file + "\"";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // The "\r" lets blank lines with Windows line ends count as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        SoundEntry e;
        e.line = number;
        std::string why;
        if (!ParseSoundLine(line, e, why)) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        out.push_back(std::move(e));
    }
    return true;
}

} // namespace tools
