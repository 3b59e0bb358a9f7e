// ConsentConfig: how the consent module stand-in behaves in this build, read from
// content/config/consent.json (docs/consent.md describes every key).
#pragma once

#include <string>

namespace sdk {

/// Everything consent.json holds; the defaults are a player outside the area, nothing failing.
struct ConsentConfig {
    /// True: the player is inside the European Economic Area, where consent is required.
    bool inEEA = false;
    /// This device's id as the module sees it; when the debug settings list it, their
    /// geography replaces `inEEA`.
    std::string deviceId;
    /// The build's test device id (32 hexadecimal digits), the one the game lists.
    std::string testDeviceId;
    /// False: no form can be loaded for this player.
    bool formAvailable = true;
    /// Seconds (unscaled) from an information update, and from a form load, to the callback.
    double updateSeconds = 0.3;
    double loadSeconds = 0.2;
    /// Non-empty: that step fails with this message ("Network" errors for update and load).
    std::string updateError;
    std::string loadError;
    std::string showError;
    /// True: callbacks arrive on the module's own thread; false: on the main thread.
    bool callbacksOffMainThread = true;

    /// Reads `path`. A file that cannot be read or parsed, or a key of the wrong kind, logs one
    /// error with file, line and column. A bad key keeps its own default; a file that cannot be
    /// read or parsed, or a bad region, fails closed: consent is taken to be required
    /// (`inEEA`). False on any error.
    static bool Read(const std::string& path, ConsentConfig& out);
    /// The same from text (named `file` in messages).
    static bool Parse(const std::string& text, const std::string& file, ConsentConfig& out);
};

} // namespace sdk
