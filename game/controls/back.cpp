/*
 * Polls the back keys each frame and turns a press into at most one step, offered first to an open
 * weapon category and otherwise to GameStatus.
 */
#include "game/controls/back.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "game/controls/desktop_controls.h"
#include "game/menus/select_weapon.h"
#include "game/state/game_status.h"
#include "game/state/screen_list.h"

namespace game {

void Back::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    // BackPressed reports only the frame a key goes down, so holding it steps back once.
    if (!input || !DesktopControls::BackPressed(*input))
        return;
    // A category panel's back control goes to the list, not to the main menu.
    if (GameStatus::CurrentScreen == ScreenList::SELECT_WEAPON)
        if (SelectWeapon* select = SelectWeapon::Instance.get();
            select && select->isActiveAndEnabled() && select->CategoryShown()) {
            // Returning straight after this keeps one press from also leaving the weapon screen.
            select->backtoCategory();
            return;
        }
    // The weapon screen gets here too when its SelectWeapon is gone, disabled or showing no
    // category.
    GameStatus::GoBackCanvas(world(), false);
}

void Back::Register(engine::TypeRegistry& registry) {
    registry.Component<Back>("Back");
}

} // namespace game
