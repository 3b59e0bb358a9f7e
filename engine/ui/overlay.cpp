/*
 * Opens and closes an overlay by switching its object's active state, and leaves the rest to the
 * enable and disable hooks, which invalidate the UI's graphics. OnEnable also takes a new serial,
 * so an overlay shown later stacks above others of its layer. Awake prepares a root object once:
 * it gets a canvas if it has none and is kept across scene loads.
 */
#include "engine/ui/overlay.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

const Overlay* Overlay::OpenOn(const SceneObject& root) {
    for (const auto& comp : root.components()) {
        const Component& c = *comp;
        // The exact type match makes the static_cast below valid; a class derived from Overlay
        // would be passed over.
        if (typeid(c) != typeid(Overlay))
            continue;
        const auto* overlay = static_cast<const Overlay*>(comp.get());
        if (!overlay->IsDestroying() && overlay->isOpen())
            return overlay;
    }
    return nullptr;
}

void Overlay::Show() {
    SceneObject& o = gameObject();
    if (o.activeSelf() && isOpen()) {
        // Shown again while open: it comes to the top of its layer, as a fresh show would.
        if (UiSystem* ui = world().GetSystem<UiSystem>())
            serial_ = ui->NextOverlaySerial();
        return;
    }
    // Activating the object alone would not open an overlay whose component had been disabled.
    SetEnabled(true);
    o.SetActive(true);
}

void Overlay::Hide() {
    gameObject().SetActive(false);
}

void Overlay::Awake() {
    SceneObject& o = gameObject();
    if (o.parent()) {
        Log::Error("Overlay on \"{}\": not a root object — it is drawn with its canvas's order "
                   "and lost at the next scene load; put the Overlay on the root",
                   ObjectPath(o));
        // A nested overlay gets neither a canvas nor the keeping below.
        return;
    }
    if (!o.GetComponent<Canvas>())
        o.AddComponent<Canvas>();
    world().DontDestroyOnLoad(&o);
}

void Overlay::OnEnable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) {
        serial_ = ui->NextOverlaySerial();
        ui->InvalidateGraphics();
    }
}

void Overlay::OnDisable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>())
        ui->InvalidateGraphics();
}

void Overlay::Register(TypeRegistry& r) {
    r.Component<Overlay>("Overlay")
        .Field("layer", &Overlay::layer)
        .Field("modal", &Overlay::modal)
        .Field("onBack", &Overlay::onBack)
        .Method("Show", &Overlay::Show)
        .Method("Hide", &Overlay::Hide);
}

} // namespace engine
