// Button: a control that runs its events when pressed, released and clicked.
#pragma once

#include "engine/core/component.h"
#include "engine/image/sprite.h"
#include "engine/ui/ui_enum_codec.h"
#include "engine/ui/ui_event.h"

namespace engine {

class TypeRegistry;

/// How a button shows its state on its object's graphic.
enum class ButtonTransition { None, ColorTint };

inline constexpr std::array<std::string_view, 2> kButtonTransitionNames{"None", "ColorTint"};
ENGINE_UI_ENUM_CODEC(ButtonTransition, kButtonTransitionNames);

/// Receives presses that land on its object's graphics or its children's (the nearest button
/// above the graphic hit takes them). A press on a non-interactable button is swallowed: it
/// does nothing and reaches nothing below.
class Button : public Behaviour {
public:
    /// False locks the button: presses on it do nothing.
    bool interactable = true;
    /// Runs on release over this same button, after a press it took, while interactable.
    UiEvent onClick;
    /// Runs when it takes a press.
    UiEvent onPointerDown;
    /// Runs on the release (anywhere) of a press it took, interactable or not, shown or not.
    UiEvent onPointerUp;
    /// How the state shows: ColorTint multiplies the graphic's colour by one of the colours below.
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Where the keys' focus goes first when it has to be placed anew on the controls shown
    /// (the safe answer of a dialog); without one, the first control in layout order.
    bool focusFirst = false;

    /// True while at least one pointer that pressed it is still down.
    bool isPressed() const { return pressCount_ > 0; }
    /// The tint the renderer multiplies into this object's graphic.
    Color tint() const;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);

    /// Stops counting presses (a disabled button is released).
    void OnDisable() override { pressCount_ = 0; }

private:
    friend class UiSystem;
    friend class FocusNavigator;
    int pressCount_ = 0;
};

} // namespace engine
