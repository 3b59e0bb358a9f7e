/*
 * Converts between key names and Key values in both directions. Letters, digits and function keys
 * are computed as offsets from the first of their run, which relies on A..Z, Num0..Num9 and
 * F1..F12 being consecutive in the enum. The remaining keys are looked up in one table, whose
 * order matters: KeyName returns the first match, so canonical names must precede aliases.
 */
#include "engine/input/key.h"

#include <array>

namespace engine {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// Named keys first (canonical names), then accepted aliases.
constexpr std::array<NamedKey, 25> kNamedKeys{{
    {"Escape", Key::Escape},
    {"Space", Key::Space},
    {"Return", Key::Return},
    {"Delete", Key::Delete},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"PadA", Key::PadA},
    {"PadB", Key::PadB},
    {"PadX", Key::PadX},
    {"PadY", Key::PadY},
    {"PadBack", Key::PadBack},
    {"PadStart", Key::PadStart},
    {"PadLeftShoulder", Key::PadLeftShoulder},
    {"PadRightShoulder", Key::PadRightShoulder},
    {"PadRightTrigger", Key::PadRightTrigger},
    {"Enter", Key::Return},
    {"Esc", Key::Escape},
    {"LeftArrow", Key::Left},
    {"RightArrow", Key::Right},
    {"UpArrow", Key::Up},
    {"DownArrow", Key::Down},
}};

// Handles ASCII letters only and ignores the locale; other characters pass unchanged.
constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

// Does no range check; callers bound `by` first.
Key Offset(Key first, int by) {
    return static_cast<Key>(static_cast<int>(first) + by);
}

} // namespace

Key KeyFromName(std::string_view name) {
    // One-character names are settled here and never reach the table. An empty name falls through,
    // matches nothing and gives None.
    if (name.size() == 1) {
        const char c = Upper(name[0]);
        if (c >= 'A' && c <= 'Z')
            return Offset(Key::A, c - 'A');
        if (c >= '0' && c <= '9')
            return Offset(Key::Num0, c - '0');
        return Key::None;
    }
    // Returning None early is fine because no table name starts with F. "F12" builds n as 1, then
    // 12; "F0" and "F13" are rejected, while "F05" reads as F5.
    if ((name.size() == 2 || name.size() == 3) && Upper(name[0]) == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return Key::None;
            n = n * 10 + (name[i] - '0');
        }
        return n >= 1 && n <= 12 ? Offset(Key::F1, n - 1) : Key::None;
    }
    for (const NamedKey& k : kNamedKeys)
        if (EqualsNoCase(k.name, name))
            return k.key;
    return Key::None;
}

// The views point at static text, so they outlive the call. A letter or digit is a slice of a
// longer string and is not null-terminated after its one character.
std::string_view KeyName(Key key) {
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view kDigits = "0123456789";
    static constexpr std::array<std::string_view, 12> kFunction{
        "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    const int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z)
        return kLetters.substr(k - static_cast<int>(Key::A), 1);
    if (key >= Key::Num0 && key <= Key::Num9)
        return kDigits.substr(k - static_cast<int>(Key::Num0), 1);
    if (key >= Key::F1 && key <= Key::F12)
        return kFunction[k - static_cast<int>(Key::F1)];
    // Key::Return gives "Return", not "Enter", because the canonical entry comes first.
    for (const NamedKey& n : kNamedKeys)
        if (n.key == key)
            return n.name;
    return {};
}

} // namespace engine
