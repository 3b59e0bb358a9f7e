/*
 * Opens one window with a GL context, then turns SDL's queued events into engine input, the
 * world's screen size and a request to close. StartVideo has to succeed before a window is made,
 * and Open calls it when the caller has not. Open tries GL variants until a context exists and
 * measures the drawable; UpdateSize keeps those measurements current, and pointer and touch
 * positions are computed from them. Keyboard keys, pad buttons and right triggers share one
 * KeyHolds under separate source numbers, so a pad that leaves releases just its own. Pads and
 * fingers live in fixed slots that are reused once freed.
 */
#include "engine/platform/sdl/sdl_window.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/leak_check_libraries.h"
#include "engine/platform/sdl/sdl_key_map.h"
#include "engine/platform/sdl/sdl_subsystem.h"
#include "engine/render/gl/software_gl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::sdl {

namespace {

// Share of full deflection, tested on each axis by itself: a raw 6553 reads as 0, while 6554
// (0.20002) passes.
constexpr float kStickDeadZone = 0.2f;
// SDL's trigger axis runs from 0 to 32767, so this is a little under half way. The test is strict:
// exactly 16000 is still released.
constexpr Sint16 kTriggerPressed = 16000;

// A software rasterizer keeps a multisampled window in system memory (about 30 MB at
// 1280x720 with 4 samples), so the window goes without; captures still multisample.
bool IsSoftwareGl() {
    using GetStringFn = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // glGetString answers for the current context, so Open makes the context current before
    // asking. A missing function or name counts as hardware.
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && gl::IsSoftwareGl(reinterpret_cast<const char*>(name));
}

// SDL reads these attributes when it creates the window and the context, so this runs before each
// attempt; changing them later does nothing to a window that exists. The reset keeps one attempt's
// settings from leaking into the next.
void SetContextAttributes(bool gles, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Together with the major version: GLES 3.0, or desktop GL 3.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Scales a raw axis to -1..1. The clamp is for -32768, which would give slightly less than -1.
// Values past the dead zone are not rescaled, so the result steps from 0 straight to about 0.2.
float StickValue(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::abs(v) < kStickDeadZone ? 0.0f : v;
}

// SDL counts middle before right; here right is 1 and middle 2. An unknown button gives -1, which
// PumpEvents drops.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// The pad's buttons as keys of their own; what they do is the game's binding. The d-pad is the
// arrow keys, so it moves through whatever the arrows move.
Key ControllerKey(std::uint8_t button) {
    // The right trigger is absent because SDL reports it as an axis; see OnControllerAxis. Buttons
    // that give Key::None are dropped by OnControllerButton.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return Key::PadY;
    case SDL_CONTROLLER_BUTTON_BACK:
        return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_START:
        return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Key::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
    default:
        return Key::None;
    }
}

// The display that shows enough of a window at (x, y) and `w` wide to grab it again (its top 64
// pixels across at least 64 of its width); -1 when none does.
int DisplayShowing(int x, int y, int w) {
    constexpr int kGrab = 64;
    const SDL_Rect top{x, y, std::max(w, kGrab), kGrab};
    for (int d = 0, n = SDL_GetNumVideoDisplays(); d < n; ++d) {
        SDL_Rect bounds{}, seen{};
        // Half the strip's height is enough: on a display starting at y = 0, a window at y = -32
        // still shows 32 rows and passes, one at -33 does not. The first display that passes wins.
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&top, &bounds, &seen) &&
            seen.w >= kGrab && seen.h >= kGrab / 2)
            return d;
    }
    return -1;
}

} // namespace

SdlWindow::~SdlWindow() {
    // Teardown runs against the order of creation: pads and context go before the window, and the
    // subsystems they depend on stop last.
    for (SDL_GameController*& c : controllers_)
        if (c) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so this gives back only what StartVideo took; without the flag
    // it could stop video another user had started.
    if (videoStarted_)
        QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// After a success, further calls return at once and ignore `windowClass`. Open passes none, so a
// caller that wants a class calls this first. A failed start leaves the flag unset, and a later
// call tries again.
bool SdlWindow::StartVideo(const std::string& windowClass) {
    if (videoStarted_)
        return true;
    // SDL 2 reads these from the environment when it makes a window; set before any thread of
    // ours runs (setenv is not safe beside getenv on other threads).
    if (!windowClass.empty()) {
        // The last argument 0 means do not overwrite, which is how a class already in the
        // environment wins.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
    }
    // Touches stay touches and the mouse stays the mouse: no synthesised copies either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as a key event instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("window: SDL video did not start: {} (is there a display? set SDL_VIDEODRIVER)",
                   SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // Started apart from video so that a failure here costs only the gamepads, not the window.
    if (InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info("window: no game controller support: {}", SDL_GetError());
    return true;
}

// Place and size are settled first, because every attempt below builds its window from the same x,
// y, w, h. Sizes in pixels are read last, from the window that was kept.
bool SdlWindow::Open(const WindowOptions& options) {
    if (!StartVideo())
        return false;

    // With high DPI allowed the drawable can have more pixels than the window has units;
    // pointScale_ carries the ratio.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int w = std::max(options.width, 64), h = std::max(options.height, 64);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const int display = options.positioned ? DisplayShowing(options.x, options.y, w) : -1;
    if (display >= 0) {
        x = options.x;
        y = options.y;
    } else if (options.positioned) {
        Log::Info("window: the last place of the window ({}, {}) is on no display now; centred",
                  options.x, options.y);
    }
    // A window larger than the display is shrunk to fit it, keeping its shape.
    SDL_Rect usable{};
    // With no display chosen this measures display 0, the one SDL centres on. A full screen start
    // skips the fit, keeping the requested size for the return to a window.
    if (!options.fullscreen && SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) == 0 &&
        usable.w > 0 && usable.h > 0 && (w > usable.w || h > usable.h)) {
        // The tighter side decides: 2560x1440 on a usable 1600x720 gives ratios 0.625 and 0.5, so
        // the window becomes 1280x720.
        const float fit = std::min(static_cast<float>(usable.w) / static_cast<float>(w),
                                   static_cast<float>(usable.h) / static_cast<float>(h));
        w = std::max(64, static_cast<int>(static_cast<float>(w) * fit));
        h = std::max(64, static_cast<int>(static_cast<float>(h) * fit));
    }
    // Desktop GL with multisampling first, then without it, then GLES 3.0 (or the other way
    // round when GLES is preferred).
    struct Attempt {
        bool gles;
        int samples;
    };
    const Attempt desktop[] = {
        {false, options.samples}, {false, 0}, {true, options.samples}, {true, 0}};
    const Attempt es[] = {{true, options.samples}, {true, 0}, {false, options.samples}, {false, 0}};
    const Attempt* attempts = options.preferGles ? es : desktop;
    std::string lastError;
    // Leaves either both window_ and context_ set or both null, so a failed attempt needs no
    // clean-up by the loop. Attributes come first because the window's pixel format is chosen when
    // it is made.
    const auto create = [&](bool gles, int samples, Uint32 extraFlags) {
        SetContextAttributes(gles, samples);
        window_ = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags | extraFlags);
        if (!window_) {
            lastError = SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            lastError = SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        return true;
    };
    const auto close = [&] {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    };
    for (int i = 0; i < 4 && !context_; ++i) {
        const Attempt a = attempts[i];
        // With 0 samples requested, entries 0 and 1 are the same, as are 2 and 3; this skips the
        // second of each pair.
        if (a.samples == 0 && i > 0 && attempts[i - 1].samples == 0 &&
            attempts[i - 1].gles == a.gles)
            continue;
        // The GL is only known once a context exists, and a window's sampling is fixed when it
        // is made. So a hidden plain window asks first: on a software GL it is the window kept
        // (opened once, the slow part there); on hardware it gives way to the multisampled one.
        if (a.samples > 0 && create(a.gles, 0, SDL_WINDOW_HIDDEN)) {
            if (SDL_GL_MakeCurrent(window_, context_) == 0 && IsSoftwareGl()) {
                Log::Info("window: software GL; the window is drawn without multisampling");
                // The probe was created hidden, so the one that is kept has to be shown.
                SDL_ShowWindow(window_);
                gles_ = a.gles;
                samples_ = 0;
                break;
            }
            // Closed before the next create, which overwrites window_ and context_ and would leak
            // this pair.
            close();
        }
        if (!create(a.gles, a.samples, 0))
            continue;
        gles_ = a.gles;
        samples_ = a.samples;
    }
    // Both handles are null here, so isOpen() stays false; video stays started, and Open can be
    // tried again.
    if (!context_) {
        Log::Error("window: no OpenGL 3.3 or GLES 3.0 context: {}", lastError);
        return false;
    }
    // The swap interval set below applies to the current context.
    SDL_GL_MakeCurrent(window_, context_);
    KeepLibrariesForLeakCheck(); // the GL driver is loaded by now
    // Full screen from the start: the window it leaves for is the size asked for.
    windowed_ = {x, y, w, h};
    // The centring constant is a marker, not a coordinate, so the real corner is worked out:
    // 1280x720 on a 1920x1080 display at the origin gives (320, 180).
    if (SDL_Rect bounds{}; x == SDL_WINDOWPOS_CENTERED && SDL_GetDisplayBounds(0, &bounds) == 0)
        windowed_ = {bounds.x + (bounds.w - w) / 2, bounds.y + (bounds.h - h) / 2, w, h};
    // Replaces the computed values with the real ones, unless the window is full screen, maximised
    // or minimised.
    RememberWindowedBounds();
    // Fails harmlessly where there is no vsync (Xvfb); the runner then paces frames itself.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    pointScale_ =
        windowW > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowW) : 1.0f;
    Log::Info("window: {}x{} pixels, {}, {} samples{}", drawableWidth_, drawableHeight_,
              gles_ ? "GLES 3.0" : "GL 3.3 core", samples_, vsync_ ? ", vsync" : "");
    // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events too.
    return true;
}

void SdlWindow::Swap() {
    if (window_)
        SDL_GL_SwapWindow(window_);
}

bool SdlWindow::SetFullScreen(bool on) {
    if (!window_)
        return false;
    // Has to come before the switch: once full screen, the windowed place can no longer be read.
    RememberWindowedBounds();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("window: full screen {} refused: {}", on ? "on" : "off", SDL_GetError());
        return false;
    }
    return true;
}

void SdlWindow::RememberWindowedBounds() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this one test
    // catches both kinds. Returning early keeps the last windowed values.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

bool SdlWindow::fullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::UpdateSize(World& world) {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // 2560 pixels across 1280 units give 2. A zero width falls back to 1 rather than dividing by
    // zero.
    pointScale_ =
        windowW > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowW) : 1.0f;
    // The world sees at least 1x1, even when the drawable is empty.
    world.screen().width = std::max(drawableWidth_, 1);
    world.screen().height = std::max(drawableHeight_, 1);
}

// At scale 2 and a drawable 1440 high, (100, 50) becomes (200, 1340).
glm::vec2 SdlWindow::ToScreen(int x, int y) const {
    // SDL: window units from the top left, y down. Ours: pixels from the bottom left, y up.
    return {static_cast<float>(x) * pointScale_,
            static_cast<float>(drawableHeight_) - static_cast<float>(y) * pointScale_};
}

// Gives a finger the same small index from down to up. Only a finger-down may claim a slot, so
// motion of an untracked finger yields -1, as does an eleventh finger. A freed slot keeps its old
// id, hence the fingerUsed_ test.
int SdlWindow::FingerSlot(SDL_FingerID id, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i] && fingers_[i] == id)
            return static_cast<int>(i);
    if (!create)
        return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = id;
            return static_cast<int>(i);
        }
    return -1;
}

// Takes the first empty slot; with all four in use the pad is not opened. A failed open leaves the
// slot empty for the next one.
void SdlWindow::AddController(int deviceIndex) {
    for (SDL_GameController*& c : controllers_)
        if (!c) {
            c = SDL_GameControllerOpen(deviceIndex);
            if (c)
                Log::Info("window: game controller \"{}\" attached", SDL_GameControllerName(c));
            return;
        }
}

// Matches by instance id, which stays with a pad while it is connected. The slot found indexes
// triggerHeld_ and is added to the key source numbers.
int SdlWindow::ControllerSlot(SDL_JoystickID id) const {
    for (std::size_t i = 0; i < controllers_.size(); ++i)
        if (controllers_[i] &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers_[i])) == id)
            return static_cast<int>(i);
    return -1;
}

void SdlWindow::RemoveController(SDL_JoystickID id, Input* input) {
    const int slot = ControllerSlot(id);
    if (slot < 0)
        return;
    // A pad unplugged mid-press lets go of what it held, or the key would stay down.
    if (input) {
        // Sources are 0 for the keyboard, 1 to 4 for pad buttons and 5 to 8 for triggers; slot 2
        // holds 3 and 7. More than four pads would need kPadTrigger moved, or the ranges overlap.
        holds_.ReleaseSource(*input, kPadButtons + slot);
        holds_.ReleaseSource(*input, kPadTrigger + slot);
    }
    // The next pad in this slot must start as released, or its first pull would look like no
    // change.
    triggerHeld_[static_cast<std::size_t>(slot)] = false;
    SDL_GameControllerClose(controllers_[static_cast<std::size_t>(slot)]);
    controllers_[static_cast<std::size_t>(slot)] = nullptr;
}

void SdlWindow::OnControllerAxis(Input& input, const SDL_ControllerAxisEvent& e) {
    switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        input.SetAxisSource("gamepad", "Horizontal", StickValue(e.value));
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        input.SetAxisSource("gamepad", "Vertical", -StickValue(e.value)); // SDL: down is +
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
        const int slot = ControllerSlot(e.which);
        if (slot < 0)
            break;
        const bool held = e.value > kTriggerPressed;
        bool& was = triggerHeld_[static_cast<std::size_t>(slot)];
        // The axis reports every movement, but only a crossing counts: 9000, 17000, 20000, 12000
        // gives one Down at 17000 and one Up at 12000.
        if (held != was) {
            was = held;
            if (held)
                holds_.Down(input, kPadTrigger + slot, Key::PadRightTrigger);
            else
                holds_.Up(input, kPadTrigger + slot, Key::PadRightTrigger);
        }
        break;
    }
    default:
        break;
    }
}

void SdlWindow::OnControllerButton(Input& input, const SDL_ControllerButtonEvent& e) {
    const Key key = ControllerKey(e.button);
    const int slot = ControllerSlot(e.which);
    if (key == Key::None || slot < 0)
        return;
    if (e.type == SDL_CONTROLLERBUTTONDOWN)
        holds_.Down(input, kPadButtons + slot, key);
    else
        holds_.Up(input, kPadButtons + slot, key);
}

// Drains the whole queue, even past a quit event. With a null `input`, resizing, pads coming and
// going, and quitting are still handled.
bool SdlWindow::PumpEvents(World& world, Input* input) {
    bool keepOpen = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            keepOpen = false;
            break;
        case SDL_WINDOWEVENT:
            // One resize can send both events; handling it twice is harmless, since the sizes are
            // read afresh from SDL.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateSize(world);
                RememberWindowedBounds();
            } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                RememberWindowedBounds();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input)
                input->ReleaseAll();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = MouseButton(e.button.button);
            // Mouse events that SDL derives from touches are dropped, because the fingers already
            // arrive as touches.
            if (!input || e.button.which == SDL_TOUCH_MOUSEID || button < 0)
                break;
            const glm::vec2 p = ToScreen(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input->InjectPointerDown(p, button);
            else
                input->InjectPointerUp(p, button);
            break;
        }
        case SDL_MOUSEMOTION:
            if (input && e.motion.which != SDL_TOUCH_MOUSEID)
                input->InjectPointerMove(ToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!input)
                break;
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0)
                break;
            // Finger positions are fractions of the window, y down.
            const glm::vec2 p{e.tfinger.x * static_cast<float>(drawableWidth_),
                              (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_)};
            if (e.type == SDL_FINGERDOWN) {
                input->InjectTouchBegin(slot, p);
            } else if (e.type == SDL_FINGERMOTION) {
                input->InjectTouchMove(slot, p);
            } else {
                // InjectTouchEnd takes no position, so the final one is delivered as a move first.
                input->InjectTouchMove(slot, p);
                input->InjectTouchEnd(slot);
                fingerUsed_[static_cast<std::size_t>(slot)] = false;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down while a key is held; only the first press goes on.
            if (!input || e.key.repeat)
                break;
            const Key key = KeyFromScancode(e.key.keysym.scancode);
            if (key == Key::None)
                break;
            if (e.type == SDL_KEYDOWN)
                holds_.Down(*input, kKeyboard, key);
            else
                holds_.Up(*input, kKeyboard, key);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index here, but an instance id in the removal event below; the
            // two are not interchangeable.
            AddController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (input)
                OnControllerAxis(*input, e.caxis);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (input)
                OnControllerButton(*input, e.cbutton);
            break;
        default:
            break;
        }
    }
    return keepOpen;
}

} // namespace engine::sdl
