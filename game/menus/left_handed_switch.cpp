/*
 * Flips one global setting and mirrors it on a control. Both the click and the enabling of the
 * component end in ShowValue, which reads GameStatus::LeftHanded afresh, so that flag holds the
 * state and the control merely pictures it.
 */
#include "game/menus/left_handed_switch.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"
#include "game/state/toggle_look.h"

#include <cstdint>
#include <string>

namespace game {

namespace {

enum class Missing : std::uint8_t { Button, Label };

} // namespace

void LeftHandedSwitch::Toggle() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    // Flipped before ShowValue, which reads the flag back; in the other order the control would
    // show the old value.
    GameStatus::LeftHanded = !GameStatus::LeftHanded;
    ShowValue();
    engine::Log::Info("Left Handed : {}", GameStatus::LeftHanded ? "True" : "False");
}

void LeftHandedSwitch::OnEnable() {
    ShowValue();
}

void LeftHandedSwitch::ShowValue() {
    engine::SceneObject* control = button.get();
    // Ends the display, not the setting: after a click the flag has already flipped, so the new
    // value holds although nothing shows it.
    if (!control) {
        report_.Error(Missing::Button,
                      "LeftHandedSwitch on \"{}\": `button` is not set — the Left-handed "
                      "setting is not shown",
                      gameObject().name());
        return;
    }
    if (!ShowToggle(world(), *control, GameStatus::LeftHanded))
        report_.Error(Missing::Label,
                      "LeftHandedSwitch: control \"{}\" has no child \"Text\" with a text",
                      control->name());
}

void LeftHandedSwitch::Register(engine::TypeRegistry& registry) {
    registry.Component<LeftHandedSwitch>("LeftHandedSwitch")
        .Field("button", &LeftHandedSwitch::button)
        .Method("Toggle", &LeftHandedSwitch::Toggle);
}

} // namespace game
