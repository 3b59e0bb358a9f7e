// The game's registrations: every component type and static registry of game/, once.
#pragma once

namespace game {

/// Registers every game component type and static registry (after the engine's types).
void RegisterGameTypes();

} // namespace game
