// The window run: opens the SDL window with its GL renderer and sound, loads the start scene
// and runs frames with the measured (clamped) frame time until the game or the user quits, the
// script ends or --frames is reached.
#pragma once

#include "app/headless_runner.h"
#include "app/options.h"

#include <string>

namespace app {

/// Runs with a window; returns the exit status (kExitStartFailed when no window or GL could be
/// had). Only in builds with the window layer (GUNSTAND_HAS_WINDOW).
int RunWindow(const Options& options, const std::string& executablePath);

} // namespace app
