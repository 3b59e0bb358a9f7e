// KeyHolds: one key fed by several physical sources (the keyboard's Space, a pad's A button and
// its right trigger, a second pad): the key goes down with the first source that presses it and
// up when the last one lets go, so releasing one never cuts a hold kept on another.
#pragma once

#include "engine/input/key.h"

#include <array>
#include <cstdint>

namespace engine {

class Input;

/// Which sources hold each key, forwarding only the first press and the last release.
class KeyHolds {
public:
    /// Sources are numbered 0..kSources-1 by the caller (a device, a button group).
    static constexpr int kSources = 16;

    /// `source` pressed `key`: injects the key's press when no other source held it.
    void Down(Input& input, int source, Key key);
    /// `source` let go of `key`: injects the release when no other source still holds it.
    void Up(Input& input, int source, Key key);
    /// Lets go of everything `source` holds (a pad unplugged mid-press).
    void ReleaseSource(Input& input, int source);
    /// True while any source holds `key`.
    bool Held(Key key) const { return mask_[Index(key)] != 0; }

private:
    static std::size_t Index(Key key) { return static_cast<std::uint8_t>(key); }
    static bool Valid(int source, Key key) {
        return key != Key::None && source >= 0 && source < kSources;
    }

    std::array<std::uint16_t, 256> mask_{}; // a bit per source, per key
};

} // namespace engine
