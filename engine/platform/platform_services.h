// PlatformServices: what the game asks of the device (vibration, URLs, paths, screen, quit,
// screen capture), behind one interface with an SDL and a headless backend.
//
// Found through the world: `world.GetSystem<PlatformServices>()`; the app registers the
// backend with `world.AddSystemAs<PlatformServices, HeadlessPlatform>()` (or the SDL one).
#pragma once

#include "engine/core/world_system.h"
#include "engine/platform/screen_insets.h"

#include <string>
#include <string_view>

namespace engine {

/// The platform the game runs on.
enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    Headless
};

/// The enum value's name ("LinuxPlayer", "Android", …).
std::string_view RuntimePlatformName(RuntimePlatform platform);
/// True for phones (Android, IPhonePlayer).
bool IsMobilePlatform(RuntimePlatform platform);

/// `a` and `b` joined with exactly one '/' between them (either may be empty: the other is
/// returned as is).
std::string PathCombine(std::string_view a, std::string_view b);

/// The device services the game uses. Every call is made on the main thread.
class PlatformServices : public WorldSystem {
public:
    /// SetScreenSleepTimeout value that keeps the screen on.
    static constexpr int kNeverSleep = -1;
    /// SetScreenSleepTimeout value that restores the system's setting.
    static constexpr int kSystemSetting = -2;

    /// A short vibration (desktop: gamepad rumble where present).
    virtual void Vibrate() = 0;
    /// Opens `url` in the system's handler; false (and one log line) when refused.
    virtual bool OpenURL(std::string_view url) = 0;
    /// The publisher's name (from the build's config).
    virtual std::string companyName() const = 0;
    /// The platform running the game.
    virtual RuntimePlatform platform() const = 0;
    /// The folder of the game's read-only data.
    virtual std::string dataPath() const = 0;
    /// A writable folder that survives restarts (preferences, saves).
    virtual std::string persistentDataPath() const = 0;
    /// Seconds of inactivity before the screen dims, kNeverSleep or kSystemSetting.
    virtual void SetScreenSleepTimeout(int seconds) = 0;
    /// Switches between full screen and windowed.
    virtual void SetFullScreen(bool on) = 0;
    /// True while full screen.
    virtual bool fullScreen() const = 0;
    /// Asks the app to end after the current frame.
    virtual void Quit() = 0;
    /// True once Quit was called (the app's loop checks it after each frame).
    virtual bool quitRequested() const = 0;
    /// Saves the next rendered frame as a PNG at `path`, `factor` times the screen size;
    /// false (and one log line) when it cannot.
    virtual bool CaptureScreenshot(const std::string& path, int factor) = 0;

    /// The screen's edge strips that a notch or rounded corners take, in pixels; every root
    /// canvas lays out inside them. Zero on the desktop unless simulated.
    virtual ScreenInsets safeAreaInsets() const { return simulatedSafeArea_; }
    /// Makes safeAreaInsets() report `insets`, to try a phone's shape on the desktop
    /// (`--safe-area`) and in tests.
    void SimulateSafeArea(ScreenInsets insets) { simulatedSafeArea_ = insets; }

private:
    ScreenInsets simulatedSafeArea_;
};

} // namespace engine
