/*
 * Turns device requests into records, and for some into state that getters report back. Record
 * feeds two stores: a bounded ring of recent calls, read by calls(), and per-name tallies, read by
 * CountOf and LastArgument. Tallies outlast the ring's entries, so a count can exceed what calls()
 * shows.
 */
#include "engine/platform/headless_platform.h"

#include "engine/core/log.h"

#include <algorithm>

namespace engine {

void HeadlessPlatform::Record(std::string_view name, std::string_view argument) {
    if (recent_.size() < kRecentCalls) {
        recent_.push_back({std::string(name), std::string(argument)});
    } else {
        // Assigning into the oldest entry reuses its strings' storage.
        recent_[next_].name.assign(name);
        recent_[next_].argument.assign(argument);
        // After call 257, slot 0 holds the newest entry and next_ is 1, the oldest; past slot 255
        // it wraps to 0.
        next_ = (next_ + 1) % kRecentCalls;
    }
    auto tally = std::find_if(tallies_.begin(), tallies_.end(),
                              [&](const Tally& t) { return t.name == name; });
    if (tally == tallies_.end())
        tally = tallies_.insert(tallies_.end(), Tally{std::string(name), 0, {}});
    ++tally->count;
    tally->lastArgument.assign(argument);
}

std::vector<PlatformCall> HeadlessPlatform::calls() const {
    std::vector<PlatformCall> out;
    out.reserve(recent_.size());
    // Until the ring fills, next_ is 0 and this is insertion order; when empty, the modulo by zero
    // is never reached.
    for (std::size_t i = 0; i < recent_.size(); ++i)
        out.push_back(recent_[(next_ + i) % recent_.size()]);
    return out;
}

void HeadlessPlatform::ClearCalls() {
    recent_.clear();
    // Refilling appends from slot 0, so a leftover next_ would make calls() start mid-record.
    next_ = 0;
    tallies_.clear();
}

void HeadlessPlatform::Vibrate() {
    Record("Vibrate", "");
}

bool HeadlessPlatform::OpenURL(std::string_view url) {
    Record("OpenURL", url);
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
    // Stays set: ClearCalls drops the record but not this flag.
    quitRequested_ = true;
}

bool HeadlessPlatform::CaptureScreenshot(const std::string& path, int factor) {
    Record("CaptureScreenshot", path + " x" + std::to_string(factor));
    Log::Error("CaptureScreenshot: nothing is rendered headless; '{}' not written", path);
    return false;
}

int HeadlessPlatform::CountOf(std::string_view name) const {
    for (const Tally& t : tallies_)
        if (t.name == name)
            return t.count;
    return 0;
}

// An empty result can also mean the last call had no argument; CountOf tells the two apart.
std::string HeadlessPlatform::LastArgument(std::string_view name) const {
    for (const Tally& t : tallies_)
        if (t.name == name)
            return t.lastArgument;
    return {};
}

} // namespace engine
