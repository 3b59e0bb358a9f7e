// OfflineSwitch: the settings panel's "Offline" toggle. On, the ad networks are unreachable
// (every later ad load fails with a network error) and the game plays on without ads; the
// choice is kept in the preferences and applied again at the next start.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

namespace engine {
class SceneObject;
class TypeRegistry;
} // namespace engine

namespace game {

/// Put it on the settings panel; bind the toggle's click to Toggle.
class OfflineSwitch : public engine::Behaviour {
public:
    /// The toggle: its sprite ("Texture/OfflineButtonOn" / "…Off") and its child "Text"
    /// ("On" / "Off") show the state.
    engine::Ref<engine::SceneObject> button;

    /// The click: flips the networks' offline state, stores it and shows it.
    void Toggle();
    /// Every frame: keeps the toggle true to the networks' state (`--offline`, a cleared store).
    void Update() override;

    /// Registers the type, the field "button" and the method "Toggle".
    static void Register(engine::TypeRegistry& registry);

private:
    void Show(bool offline);

    int shown_ = -1; // -1: nothing shown yet; else the state drawn
    engine::ReportOnce report_;
};

} // namespace game
