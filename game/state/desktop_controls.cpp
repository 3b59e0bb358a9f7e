#include "game/state/desktop_controls.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace game {

void DesktopControls::Update() {
    engine::World* w = engine::World::Current();
    engine::Input* input = w ? w->GetSystem<engine::Input>() : nullptr;
    if (!input)
        return;
    for (Binding& b : bindings_) {
        if (input->GetKeyUp(b.key))
            Release(b);
        if (input->GetKeyDown(b.key))
            Press(b);
    }
}

void DesktopControls::OnDisable() {
    for (Binding& b : bindings_)
        b.pressed = {};
}

void DesktopControls::Press(Binding& binding) {
    // Find sees only active objects: a hidden control takes no key, as it takes no tap.
    engine::SceneObject* control = engine::World::Current()->Find(binding.control);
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
    if (auto* ui = engine::World::Current()->GetSystem<engine::UiSystem>();
        ui && ui->BlockedByOverlay(*control))
        return;
    binding.pressed = button->handle();
    button->onPointerDown.Invoke(*button, "onPointerDown");
}

void DesktopControls::Release(Binding& binding) {
    const engine::Handle pressed = binding.pressed;
    binding.pressed = {};
    if (pressed.IsNull())
        return;
    auto* button = static_cast<engine::Button*>(engine::World::Current()->Resolve(pressed));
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
