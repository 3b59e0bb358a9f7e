/*
 * Updates a toggle's sprite and label independently, building the sprite path from the control's
 * own name: one named "Sound" switched on loads "Texture/SoundOn".
 */
#include "game/state/toggle_look.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <string>

namespace game {

bool ShowToggle(engine::World& world, engine::SceneObject& control, bool on) {
    if (auto* image = control.GetComponent<engine::Image>()) {
        auto* resources = world.GetSystem<engine::Resources>();
        const std::string sprite = "Texture/" + control.name() + (on ? "On" : "Off");
        // Absent resources and a failed load both give null here, which keeps the current sprite.
        if (auto loaded = resources ? resources->Load<engine::Sprite>(sprite) : nullptr)
            image->sprite = std::move(loaded);
    }
    engine::Text* label = control.ComponentAt<engine::Text>("Text");
    if (!label)
        return false;
    label->text = on ? "On" : "Off";
    return true;
}

} // namespace game
