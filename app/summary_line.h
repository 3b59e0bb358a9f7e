// The last line of a run, which the terminal shows even when it shows only warnings and errors:
// a hand-run demo says what it did.
#pragma once

#include <string>

namespace app {

struct Options;

/// Logs `line` as info and, unless --verbose already shows info lines, prints it on standard
/// output too.
void PrintSummary(const Options& options, const std::string& line);

} // namespace app
