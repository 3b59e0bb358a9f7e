/*
 * Carries out the game's requests to the device: vibration, links, screen sleep, full screen,
 * screenshots and the preferences folder. Some go straight to SDL, others to the window or to the
 * renderer, which is looked up in the world at each call. The world and any window must outlive
 * this object. Without a window, controllers are not rumbled and full screen reads as off.
 */
#include "engine/platform/sdl/sdl_platform.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_haptic_backend.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"

#include <SDL.h>

namespace engine::sdl {

namespace {

constexpr float kShakeSeconds = 0.15f;

} // namespace

SdlPlatform::SdlPlatform(World& world, SdlWindow* window) : world_(world), window_(window) {
    // On the desktop SDL's haptic devices are the gamepads, rumbled below through their
    // controllers; only a phone's own motor is opened.
    if (kDeviceHasMotor)
        vibrator_ = std::make_unique<DeviceVibrator>(std::make_unique<SdlHapticBackend>());
}

// The motor, the controllers and the view are tried in turn. A rumbling controller does not count
// as a motor, so on the desktop the view shakes as well.
void SdlPlatform::Vibrate() {
    bool motor = false;
    if (vibrator_) {
        vibrator_->Open();
        // False when the rumble fails, so the shake below also stands in for a motor that does not
        // respond.
        motor = vibrator_->Rumble(kMotorStrength, kRumbleMs);
    }
    if (window_)
        for (SDL_GameController* c : window_->controllers())
            if (c)
                SDL_GameControllerRumble(c, 0xC000, 0xFFFF, kRumbleMs);
    // Without a motor in the device the view trembles instead.
    if (!motor)
        if (Renderer* renderer = world_.GetSystem<Renderer>())
            renderer->Shake(world_, kShakeSeconds);
}

bool SdlPlatform::OpenURL(std::string_view url) {
    // A string_view need not end in a null character, which SDL's C interface requires.
    const std::string text(url);
    Log::Info("platform: opening {}", text);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Error("platform: cannot open {}: {}", text, SDL_GetError());
        return false;
    }
    return true;
}

// Settled at compile time. Android must be tested before the last branch, which takes every
// remaining system as Linux.
RuntimePlatform SdlPlatform::platform() const {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

void SdlPlatform::SetScreenSleepTimeout(int seconds) {
    if (seconds == kNeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
        // The desktop's own idle time applies; SDL cannot set another.
        if (seconds != kSystemSetting && sleepTimeout_ != seconds)
            Log::Info("platform: screen sleep after {} s is left to the system's setting", seconds);
    }
    // Remembered so that a repeated request is not logged again: 30 twice gives one line, 30 then
    // 60 gives two.
    sleepTimeout_ = seconds;
}

void SdlPlatform::SetFullScreen(bool on) {
    if (window_)
        window_->SetFullScreen(on);
}

bool SdlPlatform::fullScreen() const {
    return window_ && window_->fullScreen();
}

bool SdlPlatform::CaptureScreenshot(const std::string& path, int factor) {
    Renderer* renderer = world_.GetSystem<Renderer>();
    if (!renderer) {
        Log::Error("platform: cannot save {}: the world has no renderer", path);
        return false;
    }
    return renderer->Capture(world_, path, factor);
}

// SDL creates the folder if needed and returns a string the caller must free. The result is empty
// on failure.
std::string SdlPlatform::PrefPath(const std::string& company, const std::string& product) {
    char* raw = SDL_GetPrefPath(company.c_str(), product.c_str());
    if (!raw) {
        Log::Error("platform: no folder for preferences: {}", SDL_GetError());
        return {};
    }
    std::string path(raw);
    SDL_free(raw);
    // SDL ends the path with a separator: "/data/game/" becomes "/data/game", while a lone "/" is
    // kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace engine::sdl
