// SDL subsystems under one lock: see sdl_subsystem.h.
#include "engine/platform/sdl/sdl_subsystem.h"

#include <SDL.h>

#include <mutex>

namespace engine::sdl {

namespace {

// SDL's subsystem state is the process's, so the lock that guards it is too.
std::mutex& SubsystemMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

int InitSubSystem(Uint32 flags) {
    const std::lock_guard lock(SubsystemMutex());
    return SDL_InitSubSystem(flags);
}

void QuitSubSystem(Uint32 flags) {
    const std::lock_guard lock(SubsystemMutex());
    SDL_QuitSubSystem(flags);
}

} // namespace engine::sdl
