// LeftHandedSwitch: the settings panel's "Left-handed" toggle. It flips GameStatus.LeftHanded,
// which lives for the run like the other settings (not stored: every run starts right-handed),
// and shows the value on its control; the HUD takes the new side when it is next shown (the
// settings and the HUD are never on screen together).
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
class LeftHandedSwitch : public engine::Component {
public:
    /// The toggle: its sprite ("Texture/LeftHandedButtonOn" / "…Off") and its child "Text"
    /// ("On" / "Off") show the value.
    engine::Ref<engine::SceneObject> button;

    /// The click: click sound, flips the setting, shows it, logs "Left Handed : True/False".
    void Toggle();
    /// Shown: the control tells the current value (a reset run, a test fixture).
    void OnEnable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void Show(bool left);

    engine::ReportOnce report_;
};

} // namespace game
