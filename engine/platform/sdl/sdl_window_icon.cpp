// Window icon: see sdl_window_icon.h.
#include "engine/platform/sdl/sdl_window_icon.h"

#include "engine/core/log.h"
#include "engine/platform/file_reader.h"

#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace engine::sdl {

// Reads the whole file into memory, decodes it with stb_image and hands the pixels to SDL as a
// window icon. A null window returns false without a log line.
bool SetWindowIconFromPng(SDL_Window* window, const std::string& path) {
    if (!window)
        return false;
    std::vector<unsigned char> bytes;
    ReadFileBytes(path, bytes);
    int w = 0, h = 0, channels = 0;
    // Four channels are forced whatever the image holds, which the 32 bits and the row length of w
    // * 4 below depend on.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        bytes.empty() ? nullptr
                      : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                              &channels, 4),
        stbi_image_free);
    if (!pixels) {
        Log::Error("window: no icon: cannot read \"{}\" ({})", path,
                   bytes.empty() ? "missing or empty" : stbi_failure_reason());
        return false;
    }
    // The surface borrows the decoded pixels without copying them, so they must stay alive until
    // it is freed.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("window: no icon: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, surface); // SDL copies the pixels
    SDL_FreeSurface(surface);
    return true;
}

} // namespace engine::sdl
