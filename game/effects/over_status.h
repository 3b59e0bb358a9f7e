// OverStatus: the result a game-over fade reports.
#pragma once

#include "engine/reflect/field_codec.h"
#include "engine/ui/ui_enum_codec.h"

#include <array>
#include <string_view>

namespace game {

/// The result of a game over: failed or passed.
enum class OverStatus { Failed = 0, Passed = 1 };

/// The value names, in value order (scene files may write either the name or the number).
inline constexpr std::array<std::string_view, 2> kOverStatusNames = {"Failed", "Passed"};

} // namespace game

namespace engine {
// By name or number; a number outside 0..1 is a wrongly shaped value.
ENGINE_UI_ENUM_CODEC(game::OverStatus, game::kOverStatusNames);
} // namespace engine
