#include "game/state/dynamic_button_click.h"

#include "engine/reflect/type_registry.h"

namespace game {

void DynamicButtonClick::Register(engine::TypeRegistry& registry) {
    registry.Component<DynamicButtonClick>("DynamicButtonClick")
        .Field("CloseCamera", &DynamicButtonClick::CloseCamera)
        .Field("MediumCamera", &DynamicButtonClick::MediumCamera)
        .Field("FarCamera", &DynamicButtonClick::FarCamera);
}

} // namespace game
