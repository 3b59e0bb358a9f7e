// The window's icon (title bar, task bar, Alt+Tab) from a PNG file.
#pragma once

#include <SDL.h>

#include <string>

namespace engine::sdl {

/// Sets `window`'s icon from the PNG at `path`; false (one error line) when it cannot be read.
bool SetWindowIconFromPng(SDL_Window* window, const std::string& path);

} // namespace engine::sdl
