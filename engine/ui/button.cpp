/*
 * Picks the colour that multiplies a button's graphic from its transition, lock and press state,
 * and registers the button's fields by name.
 */
#include "engine/ui/button.h"

#include "engine/reflect/type_registry.h"

namespace engine {

Color Button::tint() const {
    if (transition == ButtonTransition::None)
        return Color{};
    // The lock is tested before the press, so a button locked while held shows disabledColor.
    if (!interactable)
        return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::Register(TypeRegistry& r) {
    r.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("onPointerDown", &Button::onPointerDown)
        .Field("onPointerUp", &Button::onPointerUp)
        .Field("transition", &Button::transition)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("focusFirst", &Button::focusFirst);
}

} // namespace engine
