// Gamepad mappings from SDL's community database format (gamecontrollerdb.txt), for pads SDL
// does not know by itself.
#pragma once

#include <string>
#include <vector>

namespace engine::sdl {

/// Adds the mappings of each file of `files` that exists (read through SDL_RWops); one info line
/// per file read, one error per file that is there but unreadable. Returns the mappings added.
/// Call after the window opened (the game controller subsystem is up) and before events pump.
int AddControllerMappings(const std::vector<std::string>& files);

} // namespace engine::sdl
