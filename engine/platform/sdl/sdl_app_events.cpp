// App events: see sdl_app_events.h.
#include "engine/platform/sdl/sdl_app_events.h"

namespace engine::sdl {

SdlAppEvents::SdlAppEvents() {
    pending_.reserve(32);
    // SDL keeps this raw pointer until the destructor, so the object must stay at one address; the
    // deleted copy operations ensure that.
    SDL_AddEventWatch(&SdlAppEvents::Watch, this);
}

SdlAppEvents::~SdlAppEvents() {
    // SDL finds the watch by function and pointer together, so both must match those given at
    // construction.
    SDL_DelEventWatch(&SdlAppEvents::Watch, this);
}

// The lock covers only the swap, so a thread queuing an event hardly waits. The emptied `out`
// becomes the new pending list.
void SdlAppEvents::Take(std::vector<AppEvent>& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    out.swap(pending_); // both keep their capacity: no allocation from frame to frame
}

// `out` is written only when the result is true: each comma expression assigns first, then yields
// true.
bool SdlAppEvents::Classify(const SDL_Event& e, AppEvent& out) {
    switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
        return out = AppEvent::WillEnterBackground, true;
    case SDL_APP_DIDENTERFOREGROUND:
        return out = AppEvent::DidEnterForeground, true;
    case SDL_APP_LOWMEMORY:
        return out = AppEvent::LowMemory, true;
    case SDL_APP_TERMINATING:
        return out = AppEvent::Terminating, true;
    case SDL_RENDER_DEVICE_RESET:
        return out = AppEvent::GlDeviceReset, true;
    case SDL_AUDIODEVICEREMOVED:
        // Capture devices such as microphones stop at the first operand, leaving `out` untouched.
        return !e.adevice.iscapture && (out = AppEvent::AudioOutputRemoved, true);
    case SDL_AUDIODEVICEADDED:
        return !e.adevice.iscapture && (out = AppEvent::AudioOutputAdded, true);
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return out = AppEvent::FocusLost, true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return out = AppEvent::FocusGained, true;
        case SDL_WINDOWEVENT_MINIMIZED:
            return out = AppEvent::Minimized, true;
        case SDL_WINDOWEVENT_RESTORED:
            return out = AppEvent::Restored, true;
        default:
            return false;
        }
    case SDL_KEYDOWN:
        // A held key repeats its key-down, which would flip full screen back and forth.
        if (e.key.repeat)
            return false;
        if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
            (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))
            return out = AppEvent::ToggleFullScreen, true;
        if (e.key.keysym.scancode == SDL_SCANCODE_F12)
            return out = AppEvent::Screenshot, true;
        return false;
    default:
        return false;
    }
}

// Runs on the thread that queues the event. Classifying touches only locals, so the lock is needed
// just for the push. SDL ignores a watch's return value, so the event still reaches the normal
// queue.
int SdlAppEvents::Watch(void* self, SDL_Event* e) {
    AppEvent event;
    if (e && Classify(*e, event)) {
        auto* events = static_cast<SdlAppEvents*>(self);
        std::lock_guard lock(events->mutex_);
        events->pending_.push_back(event);
    }
    return 0;
}

} // namespace engine::sdl
