/*
 * Lets the player reopen the consent form and keeps a line of text showing the current answer. The
 * two halves meet only in the consent module: ShowPrivacyOptions starts the form, while Update
 * polls the module each frame and rewrites the text when the line differs from the last one drawn.
 */
#include "game/ads/privacy_options.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "game/state/audio_list.h"
#include "sdk/consent/consent_module.h"

namespace game {

// A given answer decides the line alone; the status matters only while there is no answer.
std::string_view PrivacyOptions::StatusLine(sdk::ConsentAnswer answer, sdk::ConsentStatus status) {
    switch (answer) {
    case sdk::ConsentAnswer::Consented:
        return "Personalised ads: you consented";
    case sdk::ConsentAnswer::Refused:
        return "Personalised ads: you did not consent";
    case sdk::ConsentAnswer::None:
        break;
    }
    return status == sdk::ConsentStatus::NotRequired
               ? "Personalised ads: allowed, no consent needed where you are"
               : "Personalised ads: not answered yet, so ads are not personalised";
}

void PrivacyOptions::ShowPrivacyOptions() {
    AudioList::PlayAudio(world(), AudioList::BUTTON_CLICK);
    sdk::ConsentModule* module = world().GetSystem<sdk::ConsentModule>();
    if (!module) {
        // A build (or a test world) without the consent module has nothing to change.
        engine::Log::Info("PrivacyOptions: this world has no consent module — there is no "
                          "privacy form to show");
        return;
    }
    // The callback captures nothing, so it may run even after this component has been destroyed.
    module->ShowPrivacyOptionsForm([](sdk::MaybeConsentError error) {
        // Touches no scene object: the line is refreshed by Update from the module's state.
        if (error)
            engine::Log::Error("PrivacyOptions: the privacy form failed to show : {}",
                               error->ToString());
    });
}

void PrivacyOptions::Update() {
    const sdk::ConsentModule* module = world().GetSystem<sdk::ConsentModule>();
    const std::string_view line =
        module ? StatusLine(module->Answer(), module->Status())
               : std::string_view("Personalised ads: off, no consent module in this build");
    // shown_ starts empty and no status line is empty, so the first Update gets past this test.
    if (line == shown_)
        return;
    engine::Text* text = statusText.get();
    if (!text) {
        reportedNoText_.Error(0,
                              "PrivacyOptions on \"{}\": statusText is not set — the answer is "
                              "not shown",
                              gameObject().name());
        // shown_ stays unchanged here, so a statusText set later is filled on the next frame.
        return;
    }
    text->text = std::string(line);
    // Keeping a view is enough, because each possible line is a string literal that lives as long
    // as the program.
    shown_ = line;
}

void PrivacyOptions::Register(engine::TypeRegistry& registry) {
    registry.Component<PrivacyOptions>("PrivacyOptions")
        .Field("statusText", &PrivacyOptions::statusText)
        .Method("ShowPrivacyOptions", &PrivacyOptions::ShowPrivacyOptions);
}

} // namespace game
