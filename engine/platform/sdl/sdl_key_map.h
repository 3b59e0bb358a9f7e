// The SDL scancodes the game reads, as engine keys (by position, so WASD stays WASD on any
// layout); the phone's back key is Escape.
#pragma once

#include "engine/input/key.h"

#include <SDL_scancode.h>

namespace engine::sdl {

/// The engine key for `code`, or Key::None for keys the game does not read.
Key KeyFromScancode(SDL_Scancode code);

} // namespace engine::sdl
