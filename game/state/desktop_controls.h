// DesktopControls: the keyboard (and the gamepad buttons the window maps to keys) working the HUD
// controls by running each control's own button events, so the scene's bindings stay the one
// place that says what a control does.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key.h"

#include <array>
#include <string_view>

namespace engine {
class Button;
class TypeRegistry;
} // namespace engine

namespace game {

/// Space = "FireButton", R = "ReloadButton", Q = "PreviousGunButton", E = "NextGunButton",
/// M = "SingleSemiButton". A key going down presses its control as a pointer would (only while
/// the control is shown and interactable); going up releases it and, when the control still
/// takes clicks, clicks it. Holding Space therefore holds the trigger.
class DesktopControls : public engine::Behaviour {
public:
    /// Every frame: releases then presses for the keys that went up or down.
    void Update() override;
    /// Forgets held presses (their releases would land on a scene that moved on).
    void OnDisable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    struct Binding {
        engine::Key key;
        std::string_view control;
        engine::Handle pressed; // the button this key pressed, until its release
    };

    void Press(Binding& binding);
    void Release(Binding& binding);

    std::array<Binding, 5> bindings_{{{engine::Key::Space, "FireButton", {}},
                                      {engine::Key::R, "ReloadButton", {}},
                                      {engine::Key::Q, "PreviousGunButton", {}},
                                      {engine::Key::E, "NextGunButton", {}},
                                      {engine::Key::M, "SingleSemiButton", {}}}};
};

} // namespace game
