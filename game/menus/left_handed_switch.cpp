#include "game/menus/left_handed_switch.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/state/audio_list.h"
#include "game/state/game_status.h"

#include <cstdint>
#include <string>

namespace game {

namespace {

enum class Missing : std::uint8_t { Button, Label };

} // namespace

void LeftHandedSwitch::Toggle() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    GameStatus::LeftHanded = !GameStatus::LeftHanded;
    Show(GameStatus::LeftHanded);
    engine::Log::Info("Left Handed : {}", GameStatus::LeftHanded ? "True" : "False");
}

void LeftHandedSwitch::OnEnable() {
    Show(GameStatus::LeftHanded);
}

void LeftHandedSwitch::Show(bool left) {
    engine::SceneObject* control = button.get();
    if (!control) {
        report_.Error(Missing::Button,
                      "LeftHandedSwitch on \"{}\": `button` is not set — the Left-handed "
                      "setting is not shown",
                      gameObject().name());
        return;
    }
    if (auto* image = control->GetComponent<engine::Image>()) {
        auto* resources = world().GetSystem<engine::Resources>();
        const std::string sprite = std::string("Texture/LeftHandedButton") + (left ? "On" : "Off");
        if (auto loaded = resources ? resources->Load<engine::Sprite>(sprite) : nullptr)
            image->sprite = std::move(loaded);
    }
    if (engine::Text* label = control->ComponentAt<engine::Text>("Text"))
        label->text = left ? "On" : "Off";
    else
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
