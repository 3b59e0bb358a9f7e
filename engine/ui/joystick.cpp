/*
 * Turns a pointer position into a capped deflection, publishes it to Input as two axes and moves
 * the handle to match. Drag and Release both end in Apply, so the stored value, the axes and the
 * handle change together.
 */
#include "engine/ui/joystick.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {

void Joystick::Drag(int pointerId, glm::vec2 screenPos) {
    pointer_ = pointerId;
    const UiSystem* ui = world().GetSystem<UiSystem>();
    const UiLayout layout = LayoutOf(gameObject(), ui ? ui->LayoutStamp() : 0);
    const float radius = 0.5f * std::min(layout.screen.width, layout.screen.height) * handleRange;
    // An area without size or a handleRange of 0 leaves no radius to divide by. The pointer is
    // already recorded, so isDragging() is still true.
    if (radius <= 0.0f)
        return Apply(glm::vec2(0.0f), 0.0f);
    glm::vec2 v = (screenPos - layout.screen.center()) / radius;
    // With a radius of 100, an offset of (300, 400) gives v = (3, 4) and length 5, capped to (0.6,
    // 0.8).
    const float len = glm::length(v);
    if (len > 1.0f)
        v /= len;
    if (len < deadZone)
        v = glm::vec2(0.0f);
    // The radius is in screen pixels but the handle moves in reference units: 150 pixels at scale
    // 1.5 are 100 units.
    Apply(v, radius / std::max(layout.canvasScale, 1e-6f));
}

void Joystick::Release() {
    pointer_ = kNoPointer;
    Apply(glm::vec2(0.0f), 0.0f);
}

void Joystick::Apply(glm::vec2 value, float radiusReference) {
    value_ = value;
    if (Input* input = world().GetSystem<Input>()) {
        input->SetAxisSource("joystick", "Horizontal", value.x);
        input->SetAxisSource("joystick", "Vertical", value.y);
    }
    // The handle is anchored at the area's centre, so its offset is the deflection itself.
    if (RectTransform* h = Handle())
        h->SetAnchoredPosition(value * radiusReference);
}

RectTransform* Joystick::Handle() const {
    SceneObject* o = handleObject.get();
    if (!o)
        o = gameObject().GetChild(0);
    return o ? o->GetComponent<RectTransform>() : nullptr;
}

void Joystick::Register(TypeRegistry& r) {
    r.Component<Joystick>("Joystick")
        .Field("handle", &Joystick::handleObject)
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone);
}

} // namespace engine
