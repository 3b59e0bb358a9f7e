// SdlAppEvents: the app's lifecycle and the desktop's window habits, collected by an SDL event
// watch. A watch sees every event as it is queued, whoever queues it and on whichever thread: a
// phone's will-enter-background arrives from the Java thread just before SDL blocks the main
// one, and a test's SDL_PushEvent is seen at once. The main thread takes them with Take().
#pragma once

#include <SDL.h>

#include <mutex>
#include <vector>

namespace engine::sdl {

/// One thing the app should act on.
enum class AppEvent {
    WillEnterBackground,
    DidEnterForeground,
    LowMemory,
    Terminating,
    GlDeviceReset, // the GL context was lost and made anew: re-upload everything
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    AudioOutputRemoved,
    AudioOutputAdded,
    ToggleFullScreen, // F11, Alt+Enter
    Screenshot,       // F12
};

/// Installs the watch for its lifetime. Main thread for construction, Take and destruction.
class SdlAppEvents {
public:
    SdlAppEvents();
    ~SdlAppEvents();
    SdlAppEvents(const SdlAppEvents&) = delete;
    SdlAppEvents& operator=(const SdlAppEvents&) = delete;

    /// Moves what arrived since the last call into `out` (cleared first), in arrival order.
    void Take(std::vector<AppEvent>& out);

    /// The AppEvent an SDL event means, if any (pure; the watch's mapping).
    static bool Classify(const SDL_Event& e, AppEvent& out);

private:
    static int Watch(void* self, SDL_Event* e);

    std::mutex mutex_;
    std::vector<AppEvent> pending_;
};

} // namespace engine::sdl
