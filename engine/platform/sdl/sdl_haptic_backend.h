// SDL's haptic API as the device vibrator's backend: a phone's vibrator is a haptic device on
// Android. SDL2 picks its haptic driver when it is built (evdev on Linux, the platform's own
// elsewhere; the dummy one only where haptics are compiled out), so there is none to choose here.
#pragma once

#include "engine/platform/device_vibrator.h"

#include <SDL.h>

#include <vector>

namespace engine::sdl {

/// HapticBackend over SDL_Haptic*. Handles index the opened devices.
class SdlHapticBackend final : public HapticBackend {
public:
    bool Start(std::string& error) override;
    void Stop() override;
    int DeviceCount() override;
    std::string DeviceName(int index) override;
    int OpenRumble(int index, std::string& error) override;
    bool Play(int handle, float strength, std::uint32_t milliseconds, std::string& error) override;
    void Close(int handle) override;

private:
    std::vector<SDL_Haptic*> open_; // by handle; null once closed
};

/// True where the device itself has the motor (phones).
inline constexpr bool kDeviceHasMotor =
#if defined(__ANDROID__)
    true;
#else
    false;
#endif

} // namespace engine::sdl
