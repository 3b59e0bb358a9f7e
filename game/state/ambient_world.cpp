/*
 * Gives callers that hold no world the engine's current one.
 */
#include "game/state/ambient_world.h"

#include "engine/core/world.h"

namespace game {

engine::World* AmbientWorld() {
    return engine::World::Current();
}

} // namespace game
