#include "game/controls/desktop_controls.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace game {

void DesktopControls::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (!input)
        return;
    for (Binding& b : bindings_) {
        bool held = false, wentDown = false, wentUp = false;
        for (Key k : b.keys) {
            if (k == Key::None)
                continue;
            held = held || input->GetKey(k);
            wentDown = wentDown || input->GetKeyDown(k);
            wentUp = wentUp || input->GetKeyUp(k);
        }
        // The control is held while any of its keys is: a second key neither presses it again
        // nor, let go, releases it. Up runs before down, as for a key pressed anew in one frame.
        if (b.held && (!held || (wentUp && wentDown))) {
            b.held = false;
            Release(b);
        }
        if (!b.held && wentDown) {
            b.held = true;
            Press(b);
        }
        if (b.held && !held) { // down and up within one frame: a tap
            b.held = false;
            Release(b);
        }
    }
}

bool DesktopControls::BackPressed(const engine::Input& input) {
    return input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::PadB) ||
           input.GetKeyDown(Key::PadBack);
}

void DesktopControls::OnDisable() {
    for (Binding& b : bindings_) {
        b.pressed = {};
        b.held = false;
    }
}

void DesktopControls::Press(Binding& binding) {
    // Find sees only active objects: a hidden control takes no key, as it takes no tap.
    engine::SceneObject* control = world().Find(binding.control);
    if (!control)
        return;
    auto* button = control->GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("DesktopControls: no Button on \"{}\"", binding.control);
        return;
    }
    if (!button->isActiveAndEnabled() || !button->interactable)
        return;
    // A modal overlay (the consent form, a full-screen ad) takes the keys as it takes the taps.
    if (auto* ui = world().GetSystem<engine::UiSystem>(); ui && ui->BlockedByOverlay(*control))
        return;
    binding.pressed = button->handle();
    button->onPointerDown.Invoke(*button, "onPointerDown");
}

void DesktopControls::Release(Binding& binding) {
    const engine::Handle pressed = binding.pressed;
    binding.pressed = {};
    if (pressed.IsNull())
        return;
    auto* button = static_cast<engine::Button*>(world().Resolve(pressed));
    if (!button)
        return;
    // The release reaches a control hidden since the press, as a finger's does.
    button->onPointerUp.Invoke(*button, "onPointerUp");
    // Up runs first, as for a pointer: the fire control unlocks itself on release.
    if (button->interactable && button->isActiveAndEnabled())
        button->onClick.Invoke(*button, "onClick");
}

void DesktopControls::Register(engine::TypeRegistry& registry) {
    registry.Component<DesktopControls>("DesktopControls");
}

} // namespace game
