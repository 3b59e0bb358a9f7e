// The last line of a run, which the terminal shows even when it shows only warnings and errors:
// a hand-run demo says what it did.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

struct Options;

/// The scene the run ended on (the scene manager's scene in place: the road from the splash
/// ends in "GamePlay"), or `started` when no scene is in place.
std::string EndingScene(const engine::World& world, const std::string& started);

/// Logs `line` as info and, unless --verbose already shows info lines, prints it on standard
/// output too.
void PrintSummary(const Options& options, const std::string& line);

} // namespace app
