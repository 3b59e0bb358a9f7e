// Under LeakSanitizer, the libraries SDL loads for the window and the sound (the X11 client,
// libdbus, the GL driver and its compiler) stay loaded until the process ends. SDL unloads them
// when it quits, before the leak check at exit: their globals are then no longer scanned, so
// whatever they still hold reads as leaked, from a module that can no longer be named. Kept
// loaded, what they hold is reachable, and what they really leak carries their names for
// tools/sanitizers/lsan.supp. Does nothing in builds without the leak check.
#pragma once

namespace engine::sdl {

/// Keeps every library loaded now in memory for the rest of the run (leak-checking builds).
void KeepLibrariesForLeakCheck();

} // namespace engine::sdl
