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

/// The "Left-handed" setting's control, on the settings panel (its click bound to Toggle).
class LeftHandedSwitch : public engine::Component {
public:
    /// The control that shows the value (ShowToggle: its on/off sprite and "On"/"Off").
    engine::Ref<engine::SceneObject> button;

    /// The click: click sound, flips GameStatus.LeftHanded, shows it, logs
    /// "Left Handed : True" or "Left Handed : False".
    void Toggle();
    /// The settings shown: the control tells the value held now.
    void OnEnable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    // The value on `button`, or one error line when it is not set or has no label.
    void ShowValue();

    engine::ReportOnce report_;
};

} // namespace game
