// Gamepad mapping files: see sdl_controller_db.h.
#include "engine/platform/sdl/sdl_controller_db.h"

#include "engine/core/log.h"

#include <SDL.h>

namespace engine::sdl {

int AddControllerMappings(const std::vector<std::string>& files) {
    int total = 0;
    for (const std::string& file : files) {
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        if (!rw)
            continue; // an optional file
        // The 1 hands `rw` over to SDL, which closes it even on failure, so it must not be closed
        // here.
        const int added = SDL_GameControllerAddMappingsFromRW(rw, 1);
        // Only a negative result is a failure; a file that adds 0 mappings is still logged as
        // read.
        if (added < 0) {
            Log::Error("input: the gamepad mappings in \"{}\" cannot be read ({})", file,
                       SDL_GetError());
            continue;
        }
        Log::Info("input: {} gamepad mappings from {}", added, file);
        total += added;
    }
    return total;
}

} // namespace engine::sdl
