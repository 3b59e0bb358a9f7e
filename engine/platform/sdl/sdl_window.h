// SdlWindow: the SDL2 window with its GL context, and the event pump that turns SDL's events
// into the engine's Input (mouse as the pointer, fingers as touches, keys by name, the gamepad's
// buttons and left stick), window size changes into the world's screen, and SDL_QUIT into a
// quit request.
//
// Gamepads: the buttons and the right trigger arrive as keys of their own (Key::PadA ...
// Key::PadRightTrigger) with no meaning here, since what they do is the game's binding
// (game/controls/desktop_controls.h). The d-pad is the arrow keys; the left stick feeds the axes
// "Horizontal" and "Vertical" (source "gamepad").
#pragma once

#include "engine/input/key.h"
#include "engine/input/key_holds.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class World;
class Input;
} // namespace engine

namespace engine::sdl {

/// How to open the window.
struct WindowOptions {
    std::string title = "Gunstand";
    /// Size in window units (pixels at 100% display scale).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Place the window's top-left corner at (x, y) in desktop coordinates, when that keeps
    /// enough of it on a display (a display unplugged since: centred instead).
    bool positioned = false;
    int x = 0, y = 0;
    /// Multisampling wanted (0: none); dropped when the GL cannot, or draws in software.
    int samples = 4;
    /// Ask for GLES 3.0 instead of desktop GL 3.3 core (also the fallback).
    bool preferGles = false;
};

/// The window and its GL context. Main thread only.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Starts SDL's video, events and game controllers (once; Open does it when not done):
    /// false (one error line) when video cannot start. The video start may fork a helper (the
    /// session bus's launcher), so a caller starts its own threads after it. `windowClass`
    /// (X11's WM_CLASS, Wayland's app id) is what docks match to the desktop entry; empty:
    /// SDL's default, the executable's name. A class set in the environment wins.
    bool StartVideo(const std::string& windowClass = {});
    /// Starts SDL's video (StartVideo), opens the window and makes its GL context current;
    /// false (one error line) when no window or context can be had.
    bool Open(const WindowOptions& options);
    /// True while open.
    bool isOpen() const { return window_ != nullptr; }
    /// True when the context is GLES (shaders get the ES version line).
    bool isGles() const { return gles_; }
    /// Multisample count the context has (0: none).
    int samples() const { return samples_; }
    /// True when vsync could be switched on.
    bool vsync() const { return vsync_; }
    /// Size of the drawable area in pixels.
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    /// The SDL window (platform services act on it).
    SDL_Window* handle() const { return window_; }

    /// Shows the frame just drawn.
    void Swap();
    /// Switches full screen (desktop resolution) on or off; false (one line) when refused.
    bool SetFullScreen(bool on);
    /// True while full screen.
    bool fullScreen() const;
    /// Where the window was and how large, in window units, the last time it was neither full
    /// screen, maximised nor minimised (what a next start opens again).
    SDL_Rect windowedBounds() const { return windowed_; }

    /// Handles every pending event: input into `input` (may be null), size into the world's
    /// screen. Returns false when the user asked to close the window.
    bool PumpEvents(World& world, Input* input);
    /// Opened game controllers (for rumble).
    const std::array<SDL_GameController*, 4>& controllers() const { return controllers_; }

private:
    void UpdateSize(World& world);
    void RememberWindowedBounds();
    glm::vec2 ToScreen(int x, int y) const;
    int FingerSlot(SDL_FingerID id, bool create);
    void OnControllerAxis(Input& input, const SDL_ControllerAxisEvent& e);
    void OnControllerButton(Input& input, const SDL_ControllerButtonEvent& e);
    int ControllerSlot(SDL_JoystickID id) const;
    void AddController(int deviceIndex);
    void RemoveController(SDL_JoystickID id, Input* input);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    bool vsync_ = false;
    int samples_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    float pointScale_ = 1.0f; // drawable pixels per window unit
    SDL_Rect windowed_{};
    std::array<SDL_GameController*, 4> controllers_{};
    std::array<SDL_FingerID, 10> fingers_{};
    std::array<bool, 10> fingerUsed_{};
    std::array<bool, 4> triggerHeld_{};
    // Key sources: the keyboard, each pad's buttons, each pad's trigger (Space from all three).
    static constexpr int kKeyboard = 0, kPadButtons = 1, kPadTrigger = 5;
    KeyHolds holds_;
    bool videoStarted_ = false;
};

} // namespace engine::sdl
