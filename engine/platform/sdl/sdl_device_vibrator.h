// The device's own vibration motor through SDL's haptic API: a phone's vibrator (SDL lists it as
// a haptic device on Android). On the desktop the haptic devices are gamepads, which the
// platform already rumbles through their game controllers, so none is opened there.
#pragma once

#include <SDL.h>

#include <vector>

namespace engine::sdl {

/// Opens the haptic devices that can rumble. Main thread only.
class SdlDeviceVibrator {
public:
    SdlDeviceVibrator() = default;
    ~SdlDeviceVibrator();
    SdlDeviceVibrator(const SdlDeviceVibrator&) = delete;
    SdlDeviceVibrator& operator=(const SdlDeviceVibrator&) = delete;

    /// Starts SDL's haptic subsystem and opens every device that can play a rumble; on the
    /// desktop (`deviceMotors` false) none. Returns how many were opened.
    int Open(bool deviceMotors);
    /// Rumbles every opened device for `milliseconds` at `strength` (0..1).
    void Rumble(float strength, Uint32 milliseconds);
    /// Devices opened.
    int count() const { return static_cast<int>(devices_.size()); }

private:
    std::vector<SDL_Haptic*> devices_;
    bool started_ = false;
};

/// True where the device itself has the motor (phones).
inline constexpr bool kDeviceHasMotor =
#if defined(__ANDROID__)
    true;
#else
    false;
#endif

} // namespace engine::sdl
