#include "game/controls/back.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "game/controls/desktop_controls.h"
#include "game/state/game_status.h"

namespace game {

void Back::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input && DesktopControls::BackPressed(*input))
        GameStatus::GoBackCanvas(world(), false);
}

void Back::Register(engine::TypeRegistry& registry) {
    registry.Component<Back>("Back");
}

} // namespace game
