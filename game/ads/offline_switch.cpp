/*
 * Flips the ad networks' offline state on a click and keeps the settings control in step with it.
 * The networks' runtime holds the real state; shown_ only remembers what was last drawn. Toggle
 * changes and stores the state and draws it at once, while Update redraws when the state was
 * changed elsewhere.
 */
#include "game/ads/offline_switch.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/type_registry.h"
#include "game/state/audio_list.h"
#include "game/state/toggle_look.h"
#include "sdk/ad_services.h"

namespace game {

namespace {

// Each missing piece has its own report key, so an error about one does not stand in for another.
enum class Missing { Networks, Button, Label };

} // namespace

void OfflineSwitch::Toggle() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    auto* ads = world().GetSystem<sdk::AdServices>();
    if (!ads) {
        report_.Error(Missing::Networks, "OfflineSwitch: this world has no ad networks — there "
                                         "is nothing to take offline");
        return;
    }
    const bool offline = !ads->runtime().offline();
    ads->runtime().SetOffline(offline);
    if (auto* prefs = world().GetSystem<engine::Preferences>())
        prefs->SetInt(sdk::kOfflinePreferenceKey, offline ? 1 : 0);
    else
        engine::Log::Error("OfflineSwitch: no preferences store in this world — the setting "
                           "holds for this run only");
    Show(offline);
    engine::Log::Info("Offline : {}", offline ? "True" : "False");
}

void OfflineSwitch::Update() {
    auto* ads = world().GetSystem<sdk::AdServices>();
    // A world without ad networks is drawn as not offline.
    const int state = ads && ads->runtime().offline() ? 1 : 0;
    // shown_ starts at -1, which matches neither 0 nor 1, so the first frame draws the control.
    if (state != shown_)
        Show(state == 1);
}

void OfflineSwitch::Show(bool offline) {
    // Stored before the button check, so with no button set Update does not come back here every
    // frame.
    shown_ = offline ? 1 : 0;
    engine::SceneObject* control = button.get();
    if (!control) {
        report_.Error(Missing::Button,
                      "OfflineSwitch on \"{}\": `button` is not set — the "
                      "Offline setting is not shown",
                      gameObject().name());
        return;
    }
    if (!ShowToggle(world(), *control, offline))
        report_.Error(Missing::Label,
                      "OfflineSwitch: control \"{}\" has no child \"Text\" with "
                      "a text",
                      control->name());
}

void OfflineSwitch::Register(engine::TypeRegistry& registry) {
    registry.Component<OfflineSwitch>("OfflineSwitch")
        .Field("button", &OfflineSwitch::button)
        .Method("Toggle", &OfflineSwitch::Toggle);
}

} // namespace game
