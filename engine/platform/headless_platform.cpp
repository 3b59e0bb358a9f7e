/*
 * Stands in for a device by noting each request in one ordered list, as a name and an argument in
 * text form. Requests that change a state also store it for the getters, and nothing reaches the
 * system: Quit only raises a flag the app has to poll. Tests then query the list by name.
 */
#include "engine/platform/headless_platform.h"

#include "engine/core/log.h"

namespace engine {

void HeadlessPlatform::Record(std::string name, std::string argument) {
    calls_.push_back({std::move(name), std::move(argument)});
}

void HeadlessPlatform::Vibrate() {
    Record("Vibrate", "");
}

bool HeadlessPlatform::OpenURL(std::string_view url) {
    Record("OpenURL", std::string(url));
    if (!openURLResult_)
        Log::Error("OpenURL: refused to open '{}'", url);
    return openURLResult_;
}

void HeadlessPlatform::SetScreenSleepTimeout(int seconds) {
    Record("SetScreenSleepTimeout", std::to_string(seconds));
    screenSleepTimeout_ = seconds;
}

void HeadlessPlatform::SetFullScreen(bool on) {
    Record("SetFullScreen", on ? "true" : "false");
    fullScreen_ = on;
}

void HeadlessPlatform::Quit() {
    Record("Quit", "");
    quitRequested_ = true;
}

bool HeadlessPlatform::CaptureScreenshot(const std::string& path, int factor) {
    // A path "a.png" with factor 2 is recorded as "a.png x2".
    Record("CaptureScreenshot", path + " x" + std::to_string(factor));
    Log::Error("CaptureScreenshot: nothing is rendered headless; '{}' not written", path);
    return false;
}

int HeadlessPlatform::CountOf(std::string_view name) const {
    int n = 0;
    for (const PlatformCall& c : calls_)
        if (c.name == name)
            ++n;
    return n;
}

std::string HeadlessPlatform::LastArgument(std::string_view name) const {
    // Searched from the back, so the newest call wins. An empty result may also be a call without
    // an argument; CountOf tells the two apart.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name)
            return it->argument;
    return {};
}

} // namespace engine
