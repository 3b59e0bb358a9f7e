// HeadlessPlatform: PlatformServices without a device. Records the calls so tests can check
// what the game asked for (the recent ones in order, and every one counted by name, so a long
// headless run keeps a fixed size); paths, company name and platform come from the app's
// config.
#pragma once

#include "engine/platform/platform_services.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One recorded call: the method's name and its argument as text ("" when it has none).
struct PlatformCall {
    std::string name;
    std::string argument;
};

/// PlatformServices that does nothing but remember.
class HeadlessPlatform : public PlatformServices {
public:
    void Vibrate() override;
    /// Records the URL and returns the configured result (true unless SetOpenURLResult(false)).
    bool OpenURL(std::string_view url) override;
    std::string companyName() const override { return companyName_; }
    RuntimePlatform platform() const override { return platform_; }
    std::string dataPath() const override { return dataPath_; }
    std::string persistentDataPath() const override { return persistentDataPath_; }
    void SetScreenSleepTimeout(int seconds) override;
    void SetFullScreen(bool on) override;
    bool fullScreen() const override { return fullScreen_; }
    void Quit() override;
    bool quitRequested() const override { return quitRequested_; }
    /// Records the call and returns false with one log line: nothing is rendered headless.
    bool CaptureScreenshot(const std::string& path, int factor) override;

    // --- configuration (the app, from its config; tests) ---
    /// Sets what companyName() returns.
    void SetCompanyName(std::string name) { companyName_ = std::move(name); }
    /// Sets what platform() returns (Headless by default).
    void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
    /// Sets what dataPath() returns.
    void SetDataPath(std::string path) { dataPath_ = std::move(path); }
    /// Sets what persistentDataPath() returns.
    void SetPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }
    /// Sets what OpenURL returns from now on.
    void SetOpenURLResult(bool result) { openURLResult_ = result; }

    // --- the record ---
    /// Calls kept in order: the record of a long run (a vibration a shot) stays this size.
    static constexpr std::size_t kRecentCalls = 256;
    /// The last kRecentCalls calls, oldest first (configuration setters are not recorded).
    std::vector<PlatformCall> calls() const;
    /// Number of calls named `name` ("Vibrate", "OpenURL", …) since the start or ClearCalls,
    /// however many there were.
    int CountOf(std::string_view name) const;
    /// The argument of the last call named `name`, or "" if none.
    std::string LastArgument(std::string_view name) const;
    /// The last screen sleep timeout set (kSystemSetting until one is).
    int screenSleepTimeout() const { return screenSleepTimeout_; }
    /// Forgets the recorded calls.
    void ClearCalls();

private:
    struct Tally {
        std::string name;
        int count = 0;
        std::string lastArgument;
    };
    void Record(std::string_view name, std::string_view argument);

    std::vector<PlatformCall> recent_; // a ring of kRecentCalls once full; next_ is the oldest
    std::size_t next_ = 0;
    std::vector<Tally> tallies_; // one per method name: a handful

    std::string companyName_;
    RuntimePlatform platform_ = RuntimePlatform::Headless;
    std::string dataPath_ = ".";
    std::string persistentDataPath_ = ".";
    bool openURLResult_ = true;
    bool fullScreen_ = false;
    bool quitRequested_ = false;
    int screenSleepTimeout_ = kSystemSetting;
};

} // namespace engine
