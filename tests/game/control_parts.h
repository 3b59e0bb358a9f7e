// Control parts shared by the fixture scenes: what a dispatcher control carries (image, button,
// a child "Text", its on and off sprites), and what makes it clickable through the harness (a
// screen canvas, its own rectangle, its click bound to the dispatcher on "ButtonHandler").
#pragma once

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/method_arg.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

#include <glm/glm.hpp>

#include <string>

namespace game::test {

/// Gives `control` what the dispatcher expects of a control, each part only where missing:
/// an Image, a Button, a child "Text" with a Text (unless `withLabel` is false: a label would
/// take presses while the image is switched off); and its "Texture/<name>On" and "Off" sprites.
inline engine::SceneObject& EquipControl(engine::World& world, engine::SceneObject& control,
                                         bool withLabel = true) {
    if (!control.GetComponent<engine::Image>())
        control.AddComponent<engine::Image>();
    if (!control.GetComponent<engine::Button>())
        control.AddComponent<engine::Button>();
    if (withLabel && !control.FindDescendant("Text"))
        world.CreateObject("Text", &control).AddComponent<engine::Text>();
    auto* resources = world.GetSystem<engine::Resources>();
    for (const char* state : {"On", "Off"}) {
        const std::string path = "Texture/" + control.name() + state;
        resources->Add(path, engine::Sprite::Solid(1, 1, {}, path));
    }
    return control;
}

/// Makes `root` a screen canvas, so that its controls take presses.
inline void MakeScreenCanvas(engine::SceneObject& root) {
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::RectTransform>();
}

/// Binds `event` of a control to `method` of `component` on the object `target`.
inline void BindControlEvent(engine::UiEvent& event, engine::SceneObject& target,
                             const char* component, const char* method,
                             const engine::MethodArg& arg = engine::MethodArg()) {
    engine::UiBinding binding;
    std::string err;
    if (!engine::UiBinding::Make(binding, &target, component, method, arg, err)) {
        engine::Log::Error("fixture: cannot bind {}.{}: {}", component, method, err);
        return;
    }
    event.bindings.push_back(std::move(binding));
}

/// Gives `control` its own 200×100 rectangle at `position` (reference units from the middle of
/// its canvas) and binds its click to DynamicButtonClick.Click on `dispatcher` with its own name,
/// as every button of the scenes is bound.
inline void PlaceAndBind(engine::SceneObject& control, glm::vec2 position,
                         engine::SceneObject& dispatcher) {
    auto* rect = control.GetComponent<engine::RectTransform>();
    if (!rect)
        rect = &control.AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta({200.0f, 100.0f});
    BindControlEvent(control.GetComponent<engine::Button>()->onClick, dispatcher,
                     "DynamicButtonClick", "Click", engine::MethodArg::Text(control.name()));
}

} // namespace game::test
