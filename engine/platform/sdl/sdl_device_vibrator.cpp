// The device's vibrator: see sdl_device_vibrator.h.
#include "engine/platform/sdl/sdl_device_vibrator.h"

#include "engine/core/log.h"

namespace engine::sdl {

// Devices close before their subsystem quits, and the quit happens only if Open's start succeeded,
// to balance it.
SdlDeviceVibrator::~SdlDeviceVibrator() {
    for (SDL_Haptic* h : devices_)
        SDL_HapticClose(h);
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

int SdlDeviceVibrator::Open(bool deviceMotors) {
    // A repeated call returns the existing count, so no device is opened twice.
    if (!deviceMotors || started_)
        return count();
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info("platform: no haptic devices ({}); vibration shakes the view only",
                  SDL_GetError());
        return 0;
    }
    // Set even if no device opens below, as the subsystem now needs its quit.
    started_ = true;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h)
            continue;
        // SDL plays a rumble only after this init. A device that fails either test is closed at
        // once, since the destructor sees only those in `devices_`.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            Log::Info("platform: vibrating with \"{}\"",
                      SDL_HapticName(i) ? SDL_HapticName(i) : "?");
            devices_.push_back(h);
        } else {
            SDL_HapticClose(h);
        }
    }
    return count();
}

void SdlDeviceVibrator::Rumble(float strength, Uint32 milliseconds) {
    for (SDL_Haptic* h : devices_)
        SDL_HapticRumblePlay(h, strength, milliseconds);
}

} // namespace engine::sdl
