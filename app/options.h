// Command-line options of the gunstand executable.
#pragma once

#include "engine/platform/screen_insets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Everything the command line can set.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    /// Every log line on the terminal, not only warnings and errors.
    bool verbose = false;
    bool fullscreen = false;
    /// Ask for GLES 3.0 (the phone's GL) before desktop GL.
    bool gles = false;
    /// Every ad load fails with a network error (as on a device without a connection).
    bool offline = false;
    /// A developer's run: the developer keys (game/menus/developer.h) are live. Builds with
    /// GUNSTAND_DEVELOPER_DEFAULT make every run one (DeveloperRun).
    bool developer = false;
    /// Scene to start at; empty: the build's first scene.
    std::string scene;
    /// Script of input commands; empty: none.
    std::string script;
    /// Frames to run before stopping; empty: until the script ends or a quit request.
    std::optional<std::int64_t> frames;
    /// Fixed frame time in seconds.
    float dt = 1.0f / 60.0f;
    /// Seed of the shared random generator; empty: the generator's own default.
    std::optional<std::uint32_t> seed;
    /// State dump written at exit; empty: none.
    std::string dump;
    /// Folder for the script's `shot` files; empty: the working folder.
    std::string screenshotDir;
    /// Content folder; empty: found from the executable's location or the source tree.
    std::string contentDir;
    /// Generated assets folder; empty: "assets" beside the executable.
    std::string assetsDir;
    /// The player's folder (preferences, logs, crash reports, screenshots); empty: the usual one.
    std::string userDir;
    /// Window or headless frame size in pixels.
    int width = 1920;
    int height = 1080;
    /// --size was given: it wins over the window size the last run left.
    bool sizeGiven = false;
    /// Simulated safe-area insets in pixels (a phone's notch and corners on the desktop).
    engine::ScreenInsets safeArea;
    /// The 3D scene's resolution as a share of the window's (0.5 to 1); 0: automatic ("auto",
    /// adapting on a software GL); empty: the player's setting.
    std::optional<float> renderScale;
};

/// The longest --dt accepted, in seconds.
inline constexpr float kMaxOptionDt = 1.0f;
/// The shortest --dt accepted, in seconds: below it a script's `wait` would take so many frames
/// that the run never ends.
inline constexpr float kMinOptionDt = 1e-4f;

/// Parses argv in the GNU forms: "--name value" and "--name=value", one-letter flags alone or
/// together ("-v", "-vV"), "--" ending the options. False with a one-line reason in `error` on a
/// bad, unknown or repeated option, a value given to a flag, or any argument that is no option
/// (the game takes none).
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

/// The --help text.
std::string UsageText();

/// True when this run has the developer keys: --developer, or a build that makes every run a
/// developer's run.
bool DeveloperRun(const Options& options);

} // namespace app
