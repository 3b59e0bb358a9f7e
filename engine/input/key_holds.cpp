/*
 * Merges several sources holding the same key into one press, keeping one bit per source in each
 * key's mask. Input hears a down when the mask leaves zero and an up when it returns to zero.
 */
#include "engine/input/key_holds.h"

#include "engine/input/input.h"

namespace engine {

void KeyHolds::Down(Input& input, int source, Key key) {
    if (!Valid(source, key))
        return;
    std::uint16_t& held = mask_[Index(key)];
    const auto bit = static_cast<std::uint16_t>(1u << source);
    if (held & bit)
        return;
    if (held == 0)
        input.InjectKeyDown(key);
    held = static_cast<std::uint16_t>(held | bit);
}

void KeyHolds::Up(Input& input, int source, Key key) {
    if (!Valid(source, key))
        return;
    std::uint16_t& held = mask_[Index(key)];
    const auto bit = static_cast<std::uint16_t>(1u << source);
    if (!(held & bit))
        return;
    // With sources 0 and 2 holding, releasing 2 turns 101 into 001 and sends nothing.
    held = static_cast<std::uint16_t>(held & ~bit);
    if (held == 0)
        input.InjectKeyUp(key);
}

void KeyHolds::ReleaseSource(Input& input, int source) {
    if (source < 0 || source >= kSources)
        return;
    // Starts at 1 to skip Key::None.
    for (std::size_t i = 1; i < mask_.size(); ++i)
        Up(input, source, static_cast<Key>(i));
}

} // namespace engine
