// The headless run: builds the world, loads the start scene, plays the script frame by frame
// and writes the dump at exit.
#pragma once

#include "app/options.h"

#include <string>

namespace app {

/// Exit statuses of a run.
enum ExitStatus : int { kExitOk = 0, kExitStartFailed = 1, kExitScriptFailed = 2 };

/// Runs without window or sound card; returns the exit status. `executablePath` helps find the
/// content folder.
int RunHeadless(const Options& options, const std::string& executablePath);

} // namespace app
