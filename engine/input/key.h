// Key: the keys the game reads, as a compact index, and their names ("Escape", "A", "F1").
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// A key the engine tracks. Names: Escape, Space, Return, Delete, Backspace, Tab, Left, Right,
/// Up, Down, A..Z, 0..9, F1..F12, and a gamepad's buttons as keys of their own (PadA, PadB,
/// PadX, PadY, PadBack, PadStart, PadLeftShoulder, PadRightShoulder, PadRightTrigger): the engine
/// gives them no meaning; the game binds them. The pad's d-pad feeds the arrow keys.
enum class Key : std::uint8_t {
    None,
    Escape,
    Space,
    Return,
    Delete,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadRightTrigger,
    Count
};

/// Number of Key values, None included (sizes per-key state arrays).
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The key named `name` (letters and named keys in any case), or Key::None. Allocates nothing.
Key KeyFromName(std::string_view name);
/// The canonical name of `key` ("Escape", "A", "0", "F1"); "" for None.
std::string_view KeyName(Key key);

} // namespace engine
