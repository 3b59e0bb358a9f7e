// gunstand: the command line, the choice of backends, and the run (app::Main, which the
// executable's main() and the shared library's SDL_main both call).
#include "app/app_main.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/version.h"
#include "app/window_runner.h"
#include "engine/core/freed_memory.h"
#include "engine/core/log.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Turns the command line into one run and its exit status. Main parses the arguments first,
// answers help or version without starting a run, and otherwise hands the options to the window or
// the headless runner. Either runner also gets the path found here: the target of /proc/self/exe,
// or argv[0] when that link cannot be read.
std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0 ? argv0 : "") : self.string();
}

} // namespace

namespace app {

int Main(int argc, char** argv) {
    engine::KeepLargeBlocksOutOfTheHeap();
    engine::Log::UseConsole(true);
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        engine::Log::Error("gunstand: {}", error);
        return kExitStartFailed;
    }
    // Waits for the parse because the level depends on --verbose.
    engine::Log::SetConsoleLevel(options.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::puts(VersionLine().c_str());
        return kExitOk;
    }
    if (!options.headless) {
#if defined(GUNSTAND_HAS_WINDOW)
        return RunWindow(options, ExecutablePath(argc > 0 ? argv[0] : nullptr));
#else
        engine::Log::Warning(
            "gunstand: this build has no window (SDL2 was not found); running headless");
        // Control now drops out of the block to RunHeadless, so the flag is set to match the run
        // that follows.
        options.headless = true;
#endif
    }
    return RunHeadless(options, ExecutablePath(argc > 0 ? argv[0] : nullptr));
}

} // namespace app
