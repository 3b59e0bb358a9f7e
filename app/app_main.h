// The game's main, shared by the executable's main() and the shared library's SDL_main.
#pragma once

namespace app {

/// Parses the command line, picks the backends and runs; returns the exit status.
int Main(int argc, char** argv);

} // namespace app
