// The effect behaviours' registration, called once from game/game_types.cpp.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

/// Registers every QFX_ component type; called from RegisterGameTypes().
void RegisterEffectTypes(engine::TypeRegistry& r);

} // namespace game
