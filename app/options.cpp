// Command-line parsing: see options.h.
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace app {

namespace {

#if defined(GUNSTAND_DEVELOPER_DEFAULT)
constexpr bool kDeveloperByDefault = true;
#else
constexpr bool kDeveloperByDefault = false;
#endif

template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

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
        if ((comma == std::string_view::npos) != (i == 3))
            return false;
        if (!ParseNumber(s.substr(0, comma), v[i]) || !std::isfinite(v[i]) || v[i] < 0.0f)
            return false;
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

bool DeveloperRun(const Options& options) {
    return options.developer || kDeveloperByDefault;
}

std::string UsageText() {
    // The last note only in builds that make every run a developer's run.
    const char* developerNote =
        kDeveloperByDefault ? "                        (this build: every run is one)\n" : "";
    return std::string(
               "usage: gunstand [options]\n"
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
               "  --fullscreen          open the window full screen\n"
               "  --gles                draw with GLES 3.0 (as on phones) rather than GL 3.3 core\n"
               "  --safe-area L,T,R,B   simulate a phone's safe-area insets in pixels\n"
               "  --render-scale S      draw the 3D scene at S (0.5 to 1) of the window's\n"
               "                        resolution, or auto (default: the renderScale setting;\n"
               "                        auto adapts on a software GL, 1 on hardware)\n"
               "  --offline             ad networks unreachable: every ad load fails\n"
               "  --developer           a developer's run: Delete clears every preference without\n"
               "                        asking, J saves a screenshot at 4x the window's size\n") +
           developerNote +
           "  --content DIR         content folder (default: the installed one, else found\n"
           "                        near the executable; also GUNSTAND_CONTENT_DIR)\n"
           "  --assets DIR          generated sprites and sounds (default: assets/ beside the\n"
           "                        executable; also GUNSTAND_ASSETS_DIR)\n"
           "  --user-dir DIR        the player's folder: preferences, logs, crash reports,\n"
           "                        screenshots (also GUNSTAND_USER_DIR)\n"
           "  --verbose, -v         every log line on the terminal (default: warnings and\n"
           "                        errors; the log file always has every line)\n"
           "  --version             print the version and the commit\n"
           "  --help                show this text\n"
           "exit status: 0 done, 1 start-up failed, 2 the script failed\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A second value would silently win over the first; say which one is doubled instead.
        if (a.rfind("--", 0) == 0 && !seen.insert(a).second) {
            error = a + " is given twice (keep one)";
            return false;
        }
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value (see --help)";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--verbose" || a == "-v") {
            out.verbose = true;
        } else if (a == "--user-dir") {
            if (!value(out.userDir))
                return false;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--gles") {
            out.gles = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--offline") {
            out.offline = true;
        } else if (a == "--developer") {
            out.developer = true;
        } else if (a == "--scene") {
            if (!value(out.scene))
                return false;
        } else if (a == "--script") {
            if (!value(out.script))
                return false;
        } else if (a == "--dump") {
            if (!value(out.dump))
                return false;
        } else if (a == "--screenshot-dir") {
            if (!value(out.screenshotDir))
                return false;
        } else if (a == "--content") {
            if (!value(out.contentDir))
                return false;
        } else if (a == "--assets") {
            if (!value(out.assetsDir))
                return false;
        } else if (a == "--frames") {
            if (!value(v))
                return false;
            std::int64_t n = 0;
            if (!ParseNumber(std::string_view(v), n) || n < 0)
                return error = "--frames: \"" + v + "\" is not a whole number of frames", false;
            out.frames = n;
        } else if (a == "--dt") {
            if (!value(v))
                return false;
            float dt = 0.0f;
            if (!ParseNumber(std::string_view(v), dt) || !std::isfinite(dt) || dt < kMinOptionDt ||
                dt > kMaxOptionDt)
                return error =
                           "--dt: \"" + v + "\" is not a frame time in seconds from 0.0001 to 1",
                       false;
            out.dt = dt;
        } else if (a == "--seed") {
            if (!value(v))
                return false;
            std::uint32_t seed = 0;
            if (!ParseNumber(std::string_view(v), seed))
                return error = "--seed: \"" + v + "\" is not a whole number from 0 to 4294967295",
                       false;
            out.seed = seed;
        } else if (a == "--size") {
            if (!value(v))
                return false;
            if (!ParseSize(v, out.width, out.height))
                return error = "--size: \"" + v + "\" is not WIDTHxHEIGHT (e.g. 1280x720)", false;
        } else if (a == "--render-scale") {
            if (!value(v))
                return false;
            float scale = 0.0f;
            if (v == "auto")
                out.renderScale = 0.0f;
            else if (ParseNumber(std::string_view(v), scale) && scale >= 0.5f && scale <= 1.0f)
                out.renderScale = scale;
            else
                return error = "--render-scale: \"" + v + "\" is not a scale from 0.5 to 1 or auto",
                       false;
        } else if (a == "--safe-area") {
            if (!value(v))
                return false;
            if (!ParseInsets(v, out.safeArea))
                return error = "--safe-area: \"" + v +
                               "\" is not LEFT,TOP,RIGHT,BOTTOM in pixels (e.g. 90,0,90,40)",
                       false;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    return true;
}

} // namespace app
