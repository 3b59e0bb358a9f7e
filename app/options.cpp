// Command-line parsing: see options.h.
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace app {

namespace {

#if defined(GUNSTAND_DEVELOPER_DEFAULT)
// Turns argument strings into an Options, driven by one table, kOptions. ParseOptions splits an
// argument into name and value, finds its row, and either sets the row's bool or hands the text to
// the row's setter, which checks it and writes the field. The first bad argument stops the parse
// with a reason, and fields set by earlier arguments keep their new values. The usage text is
// written by hand apart from the table, so a new option needs both a row and a line of help.
constexpr bool kDeveloperByDefault = true;
#else
constexpr bool kDeveloperByDefault = false;
#endif

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "12x" ends before the x and the pointer test fails. Leading spaces and a plus sign are refused
// too. `out` may already be written when this returns false, so callers parse into a local.
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Splits at the first x of either case: "800x600" gives 800 and 600, while "1x2x3" fails because
// "2x3" is not a number.
bool ParseSize(std::string_view s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    return ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && w > 0 && h > 0;
}

// "L,T,R,B": four pixel widths, none negative.
bool ParseInsets(std::string_view s, engine::ScreenInsets& out) {
    float v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto comma = s.find(',');
        // A comma must follow each of the first three numbers and none the fourth: "1,2,3" fails
        // at i = 2 and "1,2,3,4,5" at i = 3.
        if ((comma == std::string_view::npos) != (i == 3))
            return false;
        // from_chars reads "inf" and "nan" as floats, and a NaN would pass the test against zero,
        // hence isfinite. For the last number `comma` is npos, so substr takes all that is left.
        if (!ParseNumber(s.substr(0, comma), v[i]) || !std::isfinite(v[i]) || v[i] < 0.0f)
            return false;
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    }
    // Written only once all four have passed, so a bad list leaves `out` as it was.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

// Ask this rather than options.developer, which stays false in a build that turns the developer
// keys on by default.
bool DeveloperRun(const Options& options) {
    return options.developer || kDeveloperByDefault;
}

// The limits in the text are typed out, so a change to kMinOptionDt, kMaxOptionDt or the render
// scale's range must be repeated here.
std::string UsageText() {
    // The last note only in builds that make every run a developer's run.
    const char* developerNote =
        kDeveloperByDefault ? "                        (this build: every run is one)\n" : "";
    // Appended piece by piece: GCC 12 warns about the bounds of one long concatenation.
    std::string text =
        "usage: gunstand [options]\n"
        "A value goes after the option's name as its next argument or after \"=\"\n"
        "(--size 800x600, --size=800x600); \"--\" ends the options.\n"
        "  --headless            run without window or sound card\n"
        "  --scene NAME          start at scene NAME (default: the build's first scene)\n"
        "  --script FILE         play scripted input from FILE\n"
        "  --frames N            stop after N frames\n"
        "  --dt S                fixed frame time in seconds, from 0.0001 to 1\n"
        "                        (default 1/60; frames longer than 0.1 s are clamped)\n"
        "  --seed N              seed the shared random generator\n"
        "  --dump FILE           write the state dump to FILE at exit\n"
        "  --screenshot-dir DIR  where the script's shot commands save\n"
        "  --size WxH            window (or headless screen) size in pixels\n"
        "                        (default: the last window's, else 1920x1080)\n"
        "  --fullscreen          open the window full screen\n"
        "  --gles                draw with GLES 3.0 (as on phones) rather than GL 3.3 core\n"
        "  --safe-area L,T,R,B   simulate a phone's safe-area insets in pixels\n"
        "  --render-scale S      draw the 3D scene at S (0.5 to 1) of the window's\n"
        "                        resolution, or auto (default: the renderScale setting;\n"
        "                        auto adapts on a software GL, 1 on hardware)\n"
        "  --offline             ad networks unreachable: every ad load fails\n"
        "  --developer           a developer's run: Delete clears every preference without\n"
        "                        asking, J saves a screenshot at 4x the window's size\n";
    text += developerNote;
    text += "  --content DIR         content folder (default: the installed one, else found\n"
            "                        near the executable; also GUNSTAND_CONTENT_DIR)\n"
            "  --assets DIR          generated sprites and sounds (default: assets/ beside the\n"
            "                        executable; also GUNSTAND_ASSETS_DIR)\n"
            "  --user-dir DIR        one folder for all the player's files: preferences, window\n"
            "                        state, logs, crash reports, screenshots (also\n"
            "                        GUNSTAND_USER_DIR; default: the XDG folders, see the manual)\n"
            "  -v, --verbose         every log line on the terminal (default: warnings and\n"
            "                        errors; the log file always has every line)\n"
            "  -V, --version         print the version and the commit\n"
            "  -h, --help            show this text\n"
            "exit status: 0 done, 1 start-up failed, 2 the script failed\n";
    return text;
}

namespace {

// One option of the table below: its long name, its one-letter form (0: none), and what it sets
// (a flag takes no value; the others take exactly one).
struct OptionSpec {
    std::string_view name;   // "--name"
    // Only a flag's row may have a letter: ParseOptions writes through `flag` for a letter without
    // testing it.
    std::string_view letter; // "-x", or empty
    // Exactly one of setValue and flag is set in a row. ParseOptions tests flag to decide whether
    // a value follows, then calls setValue without a null check.
    bool (*setValue)(Options&, const std::string& value, std::string& error);
    bool Options::*flag;
};

// The field is a template argument, so each use is a plain function that fits setValue. Any text
// passes, even none: "--scene=" leaves the field empty, as if the option were not given.
template <std::string Options::*Field>
bool SetText(Options& out, const std::string& value, std::string&) {
    out.*Field = value;
    return true;
}

bool SetFrames(Options& out, const std::string& v, std::string& error) {
    std::int64_t n = 0;
    // Zero is accepted. The comma expression stores the message and then yields false, a pattern
    // the setters below share.
    if (!ParseNumber(std::string_view(v), n) || n < 0)
        return error = "--frames: \"" + v + "\" is not a whole number of frames", false;
    out.frames = n;
    return true;
}

bool SetDt(Options& out, const std::string& v, std::string& error) {
    float dt = 0.0f;
    // A NaN would slip past both range comparisons, so isfinite has to catch it.
    if (!ParseNumber(std::string_view(v), dt) || !std::isfinite(dt) || dt < kMinOptionDt ||
        dt > kMaxOptionDt)
        return error = "--dt: \"" + v + "\" is not a frame time in seconds from 0.0001 to 1", false;
    out.dt = dt;
    return true;
}

bool SetSeed(Options& out, const std::string& v, std::string& error) {
    std::uint32_t seed = 0;
    // The unsigned 32-bit type does the range check: from_chars takes no minus sign for it, and
    // 4294967296 fails as out of range.
    if (!ParseNumber(std::string_view(v), seed))
        return error = "--seed: \"" + v + "\" is not a whole number from 0 to 4294967295", false;
    out.seed = seed;
    return true;
}

bool SetSize(Options& out, const std::string& v, std::string& error) {
    int w = 0, h = 0;
    if (!ParseSize(v, w, h))
        return error = "--size: \"" + v + "\" is not WIDTHxHEIGHT (e.g. 1280x720)", false;
    out.width = w;
    out.height = h;
    // Tells a typed 1920x1080 from the same default values.
    out.sizeGiven = true;
    return true;
}

bool SetSafeArea(Options& out, const std::string& v, std::string& error) {
    if (!ParseInsets(v, out.safeArea))
        return error = "--safe-area: \"" + v +
                       "\" is not LEFT,TOP,RIGHT,BOTTOM in pixels (e.g. 90,0,90,40)",
               false;
    return true;
}

bool SetRenderScale(Options& out, const std::string& v, std::string& error) {
    float scale = 0.0f;
    // Zero stands for automatic and cannot clash with a typed scale, since "0" fails the range
    // test below.
    if (v == "auto")
        out.renderScale = 0.0f;
    else if (ParseNumber(std::string_view(v), scale) && scale >= 0.5f && scale <= 1.0f)
        out.renderScale = scale;
    else
        return error = "--render-scale: \"" + v + "\" is not a scale from 0.5 to 1 or auto", false;
    return true;
}

constexpr OptionSpec kOptions[] = {
    {"--headless", "", nullptr, &Options::headless},
    {"--help", "-h", nullptr, &Options::help},
    {"--verbose", "-v", nullptr, &Options::verbose},
    {"--version", "-V", nullptr, &Options::version},
    {"--gles", "", nullptr, &Options::gles},
    {"--fullscreen", "", nullptr, &Options::fullscreen},
    {"--offline", "", nullptr, &Options::offline},
    {"--developer", "", nullptr, &Options::developer},
    {"--user-dir", "", SetText<&Options::userDir>, nullptr},
    {"--scene", "", SetText<&Options::scene>, nullptr},
    {"--script", "", SetText<&Options::script>, nullptr},
    {"--dump", "", SetText<&Options::dump>, nullptr},
    {"--screenshot-dir", "", SetText<&Options::screenshotDir>, nullptr},
    {"--content", "", SetText<&Options::contentDir>, nullptr},
    {"--assets", "", SetText<&Options::assetsDir>, nullptr},
    {"--frames", "", SetFrames, nullptr},
    {"--dt", "", SetDt, nullptr},
    {"--seed", "", SetSeed, nullptr},
    {"--size", "", SetSize, nullptr},
    {"--safe-area", "", SetSafeArea, nullptr},
    {"--render-scale", "", SetRenderScale, nullptr},
};

// Names must match in full; a shortened "--vers" is unknown.
const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& o : kOptions)
        if (o.name == name)
            return &o;
    return nullptr;
}

const OptionSpec* FindLetter(char letter) {
    // The size test comes first because most rows have an empty letter, which must not be indexed.
    for (const OptionSpec& o : kOptions)
        if (o.letter.size() == 2 && o.letter[1] == letter)
            return &o;
    return nullptr;
}

} // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    // A second value would silently win over the first; say which one is doubled instead.
    std::set<const OptionSpec*> seen;
    // Keyed by the table row, not the spelling, so "-v --verbose" counts as a repeat.
    auto once = [&](const OptionSpec& o) {
        if (seen.insert(&o).second)
            return true;
        error = std::string(o.name) + " is given twice (keep one)";
        return false;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The size test catches an empty argument and a lone "-", and makes a[1] valid further
        // down. After "--" every further argument ends up here as an error.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            // The game takes no file or word of its own: anything else is a mistake to name.
            error = "unexpected argument \"" + a + "\" (options start with \"--\"; see --help)";
            return false;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a[1] != '-') {
            // One-letter flags, alone or together ("-vV").
            for (std::size_t k = 1; k < a.size(); ++k) {
                // For "-vV", k = 1 finds --verbose and k = 2 finds --version.
                const OptionSpec* o = FindLetter(a[k]);
                if (!o) {
                    error = "unknown option \"-" + std::string(1, a[k]) + "\" in \"" + a +
                            "\" (see --help)";
                    return false;
                }
                if (!once(*o))
                    return false;
                out.*(o->flag) = true;
            }
            continue;
        }
        // The first "=" splits, so a value may contain more of them. "--size=800x600" has it at 6:
        // the name is "--size" and the value starts at 7. Without one, substr up to npos keeps the
        // whole argument as the name.
        const auto equals = std::string_view(a).find('=');
        const std::string_view name = std::string_view(a).substr(0, equals);
        const OptionSpec* o = FindLong(name);
        if (!o) {
            error = "unknown option \"" + std::string(name) + "\" (see --help)";
            return false;
        }
        if (!once(*o))
            return false;
        if (o->flag) {
            // Even an empty value, as in "--headless=", is refused.
            if (equals != std::string_view::npos) {
                error = std::string(name) + " takes no value (\"" + a + "\")";
                return false;
            }
            out.*(o->flag) = true;
            continue;
        }
        std::string value;
        if (equals != std::string_view::npos) {
            value = a.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Moving i on keeps the loop from reading the value as an option. The next argument is
            // taken whatever it looks like: "--scene --headless" names a scene "--headless".
            value = args[++i];
        } else {
            error = std::string(name) + " needs a value (see --help)";
            return false;
        }
        // The setter has already put its reason in `error`.
        if (!o->setValue(out, value, error))
            return false;
    }
    return true;
}

} // namespace app
