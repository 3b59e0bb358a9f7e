/*
 * Looks the rig up afresh on each call, by object name and then component; null if either is
 * missing.
 */
#include "game/state/stage_rig.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

StageRig* StageRig::Find(engine::World& world) {
    engine::SceneObject* handler = world.Find("ButtonHandler");
    return handler ? handler->GetComponent<StageRig>() : nullptr;
}

} // namespace game
