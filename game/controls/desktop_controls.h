// DesktopControls: the keyboard and the gamepad working the HUD controls by running each
// control's own button events, so the scene's bindings stay the one place that says what a
// control does. This file is also where the game gives the pad's buttons their meaning.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key.h"

#include <array>
#include <string_view>

namespace engine {
class Button;
class Input;
class TypeRegistry;
} // namespace engine

namespace game {

/// Space, the pad's A or its right trigger = "FireButton"; R or X = "ReloadButton"; Q or the
/// left shoulder = "PreviousGunButton"; E or the right shoulder = "NextGunButton"; M or Y =
/// "SingleSemiButton". The first of a control's keys going down presses it as a pointer would
/// (only while the control is shown and interactable); the last going up releases it and, when
/// the control still takes clicks, clicks it. Holding Space therefore holds the trigger.
class DesktopControls : public engine::Behaviour {
public:
    /// Every frame: releases then presses for the keys that went up or down.
    void Update() override;
    /// Forgets held presses (their releases would land on a scene that moved on).
    void OnDisable() override;

    /// True in the frame a key meaning "one screen back" went down: Escape (also a phone's back
    /// button), or the pad's B or Back.
    static bool BackPressed(const engine::Input& input);

    static void Register(engine::TypeRegistry& registry);

private:
    using Key = engine::Key;
    struct Binding {
        std::array<Key, 3> keys; // Key::None pads the list
        std::string_view control;
        engine::Handle pressed; // the button these keys pressed, until the last release
        bool held = false;      // any of the keys was held at the last update
    };

    void Press(Binding& binding);
    void Release(Binding& binding);

    std::array<Binding, 5> bindings_{{
        {{Key::Space, Key::PadA, Key::PadRightTrigger}, "FireButton", {}, false},
        {{Key::R, Key::PadX, Key::None}, "ReloadButton", {}, false},
        {{Key::Q, Key::PadLeftShoulder, Key::None}, "PreviousGunButton", {}, false},
        {{Key::E, Key::PadRightShoulder, Key::None}, "NextGunButton", {}, false},
        {{Key::M, Key::PadY, Key::None}, "SingleSemiButton", {}, false},
    }};
};

} // namespace game
