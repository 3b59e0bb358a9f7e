// SDL subsystems started and stopped under one lock. SDL2 keeps its subsystem counts in plain
// globals and starts a subsystem without a lock of its own, while the sound device opens on a
// worker thread as the main thread goes on (and may start the haptic device on a phone), so every
// SDL_InitSubSystem and SDL_QuitSubSystem of the engine goes through these two.
#pragma once

#include <SDL_stdinc.h>

namespace engine::sdl {

/// SDL_InitSubSystem(flags), one caller at a time: 0, or negative with SDL_GetError set on the
/// calling thread. Callable from any thread.
int InitSubSystem(Uint32 flags);
/// SDL_QuitSubSystem(flags), one caller at a time. Callable from any thread.
void QuitSubSystem(Uint32 flags);

} // namespace engine::sdl
