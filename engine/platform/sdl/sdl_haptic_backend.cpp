// SDL haptic backend: see sdl_haptic_backend.h.
#include "engine/platform/sdl/sdl_haptic_backend.h"

#include "engine/platform/sdl/sdl_subsystem.h"

#include <algorithm>

namespace engine::sdl {

bool SdlHapticBackend::Start(std::string& error) {
    if (InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void SdlHapticBackend::Stop() {
    QuitSubSystem(SDL_INIT_HAPTIC);
}

int SdlHapticBackend::DeviceCount() {
    // SDL reports an error as a negative number; as 0, a loop over the devices simply does not
    // run.
    return std::max(SDL_NumHaptics(), 0);
}

std::string SdlHapticBackend::DeviceName(int index) {
    const char* name = SDL_HapticName(index);
    // A std::string cannot be built from null, so a nameless device gets an empty name.
    return name ? name : "";
}

// The handle is the device's place in `open_`, not its SDL index: if device 0 cannot rumble and
// device 1 can, device 1 gets handle 0.
int SdlHapticBackend::OpenRumble(int index, std::string& error) {
    SDL_Haptic* h = SDL_HapticOpen(index);
    if (!h) {
        error = SDL_GetError();
        return -1;
    }
    if (SDL_HapticRumbleSupported(h) != SDL_TRUE) {
        error = "cannot rumble";
        SDL_HapticClose(h);
        return -1;
    }
    if (SDL_HapticRumbleInit(h) != 0) {
        // The message is copied before the close, which might replace it.
        error = SDL_GetError();
        SDL_HapticClose(h);
        return -1;
    }
    open_.push_back(h);
    return static_cast<int>(open_.size()) - 1;
}

bool SdlHapticBackend::Play(int handle, float strength, std::uint32_t milliseconds,
                            std::string& error) {
    // Covers the -1 of a failed OpenRumble, handles past the end and those already closed.
    if (handle < 0 || handle >= static_cast<int>(open_.size()) || !open_[handle]) {
        error = "not open";
        return false;
    }
    if (SDL_HapticRumblePlay(open_[handle], strength, milliseconds) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void SdlHapticBackend::Close(int handle) {
    if (handle < 0 || handle >= static_cast<int>(open_.size()) || !open_[handle])
        return;
    SDL_HapticClose(open_[handle]);
    // The slot stays, emptied, so later handles keep their meaning and a second Close does
    // nothing.
    open_[handle] = nullptr;
}

} // namespace engine::sdl
