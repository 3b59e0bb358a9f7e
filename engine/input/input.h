// Input: touches, pointer, keys and named axes as the game reads them each frame, and the
// injection calls that backends, scripts and tests feed them through.
//
// Sections: touches and pointer events (types); Input (reading, injection, frame hook).
//
// Injected events queue up and take effect at the next OnInput (the first hook of a frame), so
// an event injected between frames is seen during exactly the next frame. Add Input as the first
// system so every later OnInput (the UI's hit testing) sees this frame's state.
#pragma once

#include "engine/core/screen.h"
#include "engine/core/string_hash.h"
#include "engine/core/world_system.h"
#include "engine/input/key.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class World;

/// Where a touch is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions in screen pixels, origin bottom left, y up.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    /// Movement since the previous frame (zero in the Began frame).
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// What a pointer did: pressed, released, moved, or (touches only) was cancelled.
enum class PointerEventKind { Down, Up, Move, Cancel };

/// One pointer event of this frame, in the order it happened (UI hit testing reads these).
struct PointerEvent {
    /// The `fingerId` value of mouse events.
    static constexpr int kMouse = -1;
    PointerEventKind kind = PointerEventKind::Down;
    /// Screen pixels, origin bottom left, y up.
    glm::vec2 position{0.0f};
    /// kMouse for the mouse, else the touch's finger id.
    int fingerId = kMouse;
    /// Mouse button (0 left, 1 right, 2 middle); 0 for touches.
    int button = 0;
    /// True for mouse events.
    bool isMouse() const { return fingerId == kMouse; }
};

/// The frame's input state. Read from behaviours; fed through the Inject… calls on the main
/// thread (other threads hand their events over through the world's main-thread queue).
class Input : public WorldSystem {
public:
    /// Mouse buttons tracked (0 left, 1 right, 2 middle, 3 and 4 extra).
    static constexpr int kMouseButtons = 5;
    /// Touches held at once; further fingers are ignored.
    static constexpr int kMaxTouches = 10;

    Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // --- reading: touches ---
    /// Touches this frame (Ended and Canceled ones are seen for one frame, then gone).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` in [0, touchCount()); an out-of-range index gives an Ended dummy.
    const Touch& GetTouch(int index) const;

    // --- reading: pointer ---
    /// True during the frame in which `button` went down.
    bool GetMouseButtonDown(int button) const;
    /// True while `button` is held (including its down frame, excluding its up frame).
    bool GetMouseButton(int button) const;
    /// True during the frame in which `button` went up.
    bool GetMouseButtonUp(int button) const;
    /// The mouse position in screen pixels, origin bottom left, y up.
    glm::vec2 mousePosition() const { return mousePosition_; }
    /// This frame's pointer events (mouse and touches) in the order they happened.
    std::span<const PointerEvent> pointerEvents() const { return pointerEvents_; }

    // --- reading: keys (names as in key.h; an unknown name reads false) ---
    /// True during the frame in which `key` went down.
    bool GetKeyDown(std::string_view key) const { return GetKeyDown(KeyFromName(key)); }
    /// True while `key` is held (including its down frame, excluding its up frame).
    bool GetKey(std::string_view key) const { return GetKey(KeyFromName(key)); }
    /// True during the frame in which `key` went up.
    bool GetKeyUp(std::string_view key) const { return GetKeyUp(KeyFromName(key)); }
    /// Same, by key index.
    bool GetKeyDown(Key key) const { return keys_[Index(key)] & kDownThisFrame; }
    bool GetKey(Key key) const { return keys_[Index(key)] & kHeld; }
    bool GetKeyUp(Key key) const { return keys_[Index(key)] & kUpThisFrame; }
    /// Uses up this frame's press of `key`: GetKeyDown reads false for the rest of the frame
    /// (GetKey and the release are unchanged). An overlay that takes the back key calls it.
    void UseKeyDown(Key key) { keys_[Index(key)] &= static_cast<std::uint8_t>(~kDownThisFrame); }

    // --- reading: axes ---
    /// The named axis in [-1, 1]: of all its sources (keyboard, script, joystick, …), the value
    /// of largest magnitude. An unknown axis reads 0.
    float GetAxis(std::string_view name) const;

    // --- injection (effective at the next OnInput) ---
    /// The mouse `button` goes down at `pos` (screen pixels).
    void InjectPointerDown(glm::vec2 pos, int button = 0);
    /// The mouse `button` goes up at `pos`.
    void InjectPointerUp(glm::vec2 pos, int button = 0);
    /// The mouse moves to `pos`.
    void InjectPointerMove(glm::vec2 pos);
    /// Finger `fingerId` touches the screen at `pos`.
    void InjectTouchBegin(int fingerId, glm::vec2 pos);
    /// Finger `fingerId` moves to `pos`.
    void InjectTouchMove(int fingerId, glm::vec2 pos);
    /// Finger `fingerId` leaves the screen where it last was.
    void InjectTouchEnd(int fingerId);
    /// The system took finger `fingerId` away (no click should follow).
    void InjectTouchCancel(int fingerId);
    /// The key named `key` goes down; an unknown name logs one error line.
    void InjectKeyDown(std::string_view key);
    /// The key named `key` goes up; an unknown name logs one error line.
    void InjectKeyUp(std::string_view key);
    /// Same, by key index.
    void InjectKeyDown(Key key);
    void InjectKeyUp(Key key);
    /// Holds axis `name` at `value` (clamped to [-1, 1]) as the "script" source, until changed.
    /// Axis values are levels, so they apply at once rather than at the next frame.
    void SetAxis(std::string_view name, float value) { SetAxisSource("script", name, value); }
    /// Holds axis `axis` at `value` (clamped to [-1, 1]) for `source` ("joystick", "gamepad").
    void SetAxisSource(std::string_view source, std::string_view axis, float value);
    /// Releases every key, button and touch (focus lost); ups are seen at the next frame.
    void ReleaseAll();

    // --- frame hook ---
    /// Promotes the queued events into this frame's state; clears last frame's edges.
    void OnInput(World& world) override;

private:
    enum KeyBits : std::uint8_t { kHeld = 1, kDownThisFrame = 2, kUpThisFrame = 4 };
    enum class EventType : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel
    };
    struct Event {
        EventType type;
        int code; // key index, mouse button or finger id
        glm::vec2 position;
    };
    struct AxisSource {
        std::string source;
        float value = 0.0f;
    };
    struct Axis {
        std::vector<AxisSource> sources;
        float keyboard = 0.0f; // from the arrows and WASD, refreshed each OnInput
    };
    using AxisIndex = std::unordered_map<std::string, Axis, StringHash, std::equal_to<>>;

    static int Index(Key key) { return static_cast<int>(key); }
    // Applies one event; false when it must wait for the next frame (its channel already
    // changed this frame, e.g. a release right after a press).
    bool Apply(const Event& e);
    Touch* FindTouch(int fingerId);
    void UpdateKeyboardAxes();

    std::array<std::uint8_t, kKeyCount> keys_{};
    std::array<std::uint8_t, kMouseButtons> buttons_{};
    glm::vec2 mousePosition_{0.0f};
    std::vector<Touch> touches_;
    std::vector<glm::vec2> touchFrameStart_; // each touch's position at the frame's start
    std::vector<PointerEvent> pointerEvents_;
    std::vector<Event> queued_;
    std::vector<Event> processing_;
    std::vector<std::int64_t> blockedChannels_; // channels with an event held back this frame
    AxisIndex axes_;
    Axis* horizontal_ = nullptr;
    Axis* vertical_ = nullptr;
};

} // namespace engine
