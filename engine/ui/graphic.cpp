/*
 * Tells UiSystem that its set of graphics is stale whenever a graphic is enabled or disabled.
 */
#include "engine/ui/graphic.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Graphic::OnEnable() {
    Changed();
}

void Graphic::OnDisable() {
    Changed();
}

void Graphic::Changed() {
    if (UiSystem* ui = world().GetSystem<UiSystem>())
        ui->InvalidateGraphics();
}

} // namespace engine
