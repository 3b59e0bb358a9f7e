// The window's place, size and full-screen state between runs, in <state>/window.json: what a
// player left is what the next start opens. Kept apart from the game's preferences, and left
// alone by scripted runs (a demo or a test opens what it asks for).
#pragma once

#include <string>

namespace app {

/// The window as the last run left it (window units, desktop coordinates).
struct WindowState {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;
};

/// Reads `path`; false when there is no file (nothing logged) or it is not a window state (one
/// warning; the window then opens as the options say).
bool ReadWindowState(const std::string& path, WindowState& out);

/// Writes `state` to `path` atomically; false with one warning when it cannot.
bool WriteWindowState(const std::string& path, const WindowState& state);

} // namespace app
