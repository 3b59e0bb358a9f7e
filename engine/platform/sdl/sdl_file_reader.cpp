// SDL_RWops file reader: see sdl_file_reader.h.
#include "engine/platform/sdl/sdl_file_reader.h"

#include "engine/platform/atomic_file.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace engine::sdl {

bool SdlFileReader::Read(const std::string& path, std::string& out) const {
    if (!Exists(path))
        return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return false;
    std::string text;
    const Sint64 size = SDL_RWsize(rw);
    if (size > static_cast<Sint64>(kMaxReadBytes)) { // the standard reader's cap
        SDL_RWclose(rw);
        return false;
    }
    if (size > 0)
        text.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    for (std::size_t got; (got = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0;)
        text.append(buffer, got);
    // A read stops at the end or at an error; a known size tells them apart.
    const bool ok = size < 0 || static_cast<Sint64>(text.size()) == size;
    SDL_RWclose(rw);
    if (!ok)
        return false;
    out = std::move(text);
    return true;
}

bool SdlFileReader::Exists(const std::string& path) const {
#if defined(__ANDROID__)
    // Packaged assets have no folder entries to stat: being openable is being there.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return false;
    SDL_RWclose(rw);
    return true;
#else
    // fopen opens a folder too; only regular files count.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
#endif
}

} // namespace engine::sdl
