/*
 * Turns the text list of sounds into SoundEntry records. ReadSoundList strips comments, skips
 * blank lines and hands the rest to ParseSoundLine, stopping at the first fault with its line
 * number put before the reason. GunOf works on paths alone and gives the name by which takes are
 * grouped.
 */
#include "tools/audio/sound_list.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tools {

namespace {

// In the order of SoundClass: ClassName indexes it by enumerator and ParseSoundLine casts a
// position back, so both must change together.
constexpr const char* kClassNames[] = {"shot", "suppressed", "quiet", "other", "loop", "lead"};

} // namespace

const char* ClassName(SoundClass kind) {
    return kClassNames[static_cast<int>(kind)];
}

std::string GunOf(const std::string& path) {
    const auto underscore = path.find_last_of('_');
    // In "Sound/Shot_Gun04" the last underscore is followed by "Gun04", not digits alone, so the
    // path comes back whole.
    if (underscore == std::string::npos || underscore + 1 == path.size() ||
        path.find_first_not_of("0123456789", underscore + 1) != std::string::npos)
        return path;
    return path.substr(0, underscore);
}

bool ParseSoundLine(const std::string& text, SoundEntry& out, std::string& error) {
    std::istringstream in(text);
    std::string kind, target, extra;
    if (!(in >> out.path >> kind >> target)) {
        error = "expected \"<path> <shot|suppressed|quiet|other|loop|lead> <target LUFS>\"";
        return false;
    }
    const auto known = std::find_if(std::begin(kClassNames), std::end(kClassNames),
                                    [&](const char* name) { return kind == name; });
    if (known == std::end(kClassNames)) {
        error = "unknown class \"" + kind + "\" (shot, suppressed, quiet, other, loop or lead)";
        return false;
    }
    out.kind = static_cast<SoundClass>(known - std::begin(kClassNames));
    // Read only for a suppressed shot; a fourth word after another class is left for the `extra`
    // test to refuse.
    if (out.kind == SoundClass::Suppressed && !(in >> out.openGun)) {
        error = "a suppressed shot names its open counterpart after the target loudness "
                "(\"Sound/Shot_Gun16\")";
        return false;
    }
    if (in >> extra) {
        error = "unexpected \"" + extra + "\" after the " +
                (out.kind == SoundClass::Suppressed ? "open counterpart" : "target loudness");
        return false;
    }
    char* end = nullptr;
    out.targetLufs = std::strtod(target.c_str(), &end);
    // For "-16dB" strtod stops at the "d", so *end is not the terminator and the word is refused.
    // Both -70 and 0 are accepted.
    if (end == target.c_str() || *end != '\0' || out.targetLufs > 0.0 || out.targetLufs < -70.0) {
        error = "target loudness \"" + target + "\" is not a number of LUFS between -70 and 0";
        return false;
    }
    return true;
}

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
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        SoundEntry e;
        e.line = number;
        std::string why;
        if (!ParseSoundLine(line, e, why)) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        // Added to what `out` already holds; entries read before a faulty line stay there when the
        // read fails.
        out.push_back(std::move(e));
    }
    return true;
}

} // namespace tools
