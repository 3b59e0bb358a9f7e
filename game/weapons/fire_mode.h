// FireMode: the one fire-mode type of the game. The fire-mode selector is its only writer; the
// mode control's label shows it, and `Variable.Single` / `Semi` / `Burst` are the registry's
// view of it (one flag each, exactly one true).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

/// Single shot, semi-automatic while the trigger is held, or a burst.
enum class FireMode : std::uint8_t { Single, Semi, Burst };

/// The label the mode control shows: "SINGLE", "SEMI" or "BURST".
constexpr std::string_view FireModeLabel(FireMode mode) {
    switch (mode) {
    case FireMode::Semi:
        return "SEMI";
    case FireMode::Burst:
        return "BURST";
    case FireMode::Single:
        break;
    }
    return "SINGLE";
}

/// The mode a label shows; none for any other text (compared exactly, case included).
constexpr std::optional<FireMode> FireModeFromLabel(std::string_view label) {
    for (FireMode m : {FireMode::Single, FireMode::Semi, FireMode::Burst})
        if (FireModeLabel(m) == label)
            return m;
    return std::nullopt;
}

} // namespace game
