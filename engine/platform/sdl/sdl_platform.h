// SdlPlatform: PlatformServices through SDL2 — the device's own motor (a phone's, SDL haptics),
// gamepad rumble, and a short camera shake where no motor played, for Vibrate; SDL_OpenURL, the
// screen saver for screen sleep, the window's full screen, SDL's pref path for persistent data, and
// screen capture through the world's Renderer.
#pragma once

#include "engine/platform/device_vibrator.h"
#include "engine/platform/platform_services.h"

#include <cstdint>
#include <memory>

#include <string>

namespace engine {
class World;
}

namespace engine::sdl {

class SdlWindow;

/// How hard and how long Vibrate rumbles a motor.
inline constexpr float kMotorStrength = 0.75f;
inline constexpr std::uint32_t kRumbleMs = 150;

/// The SDL backend of PlatformServices. The window must outlive it.
class SdlPlatform final : public PlatformServices {
public:
    /// `world` is where the renderer (captures, shakes) is found; `window` may be null (no
    /// full screen, no rumble).
    SdlPlatform(World& world, SdlWindow* window);

    /// Rumbles the device's motor (kMotorStrength for kRumbleMs) and the gamepads; the view
    /// shakes when no motor played.
    void Vibrate() override;
    /// Logs the attempt: SDL reports success even where no URL opener is installed.
    bool OpenURL(std::string_view url) override;
    std::string companyName() const override { return companyName_; }
    RuntimePlatform platform() const override;
    std::string dataPath() const override { return dataPath_; }
    std::string persistentDataPath() const override { return persistentDataPath_; }
    void SetScreenSleepTimeout(int seconds) override;
    void SetFullScreen(bool on) override;
    bool fullScreen() const override;
    void Quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    bool CaptureScreenshot(const std::string& path, int factor) override;

    // --- configuration (the app) ---
    /// Sets the publisher's name.
    void SetCompanyName(std::string name) { companyName_ = std::move(name); }
    /// Sets the read-only data folder.
    void SetDataPath(std::string path) { dataPath_ = std::move(path); }
    /// Replaces the device's motor (a phone has SDL's haptic one from the start; null: none).
    void SetDeviceVibrator(std::unique_ptr<DeviceVibrator> vibrator) {
        vibrator_ = std::move(vibrator);
    }
    /// Sets the writable folder; see PrefPath for the usual one.
    void SetPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }

    /// SDL's per-user folder for `company`/`product` (created if missing, ends without '/');
    /// "" (one error line) when SDL cannot give one.
    static std::string PrefPath(const std::string& company, const std::string& product);

private:
    World& world_;
    SdlWindow* window_;
    std::string companyName_;
    std::string dataPath_ = ".";
    std::string persistentDataPath_ = ".";
    bool quitRequested_ = false;
    int sleepTimeout_ = kSystemSetting;
    std::unique_ptr<DeviceVibrator> vibrator_; // opened at the first vibration
};

} // namespace engine::sdl
