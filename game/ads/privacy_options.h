// PrivacyOptions: the settings panel's "Privacy" control and the line saying the current
// answer. The control shows the consent form again whenever the player wants, whether or not
// consent is required where they are.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"
#include "sdk/consent/consent_types.h"

#include <string_view>

namespace engine {
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

/// Put it on the settings panel; bind the Privacy control's click to ShowPrivacyOptions.
class PrivacyOptions : public engine::Behaviour {
public:
    /// The line that says the current answer (rewritten only when the answer changes).
    engine::Ref<engine::Text> statusText;

    /// The Privacy control: plays the click and shows the form (its answer is the new one).
    void ShowPrivacyOptions();
    /// Every frame: keeps the status line true.
    void Update() override;

    /// The status line for an answer under a status.
    static std::string_view StatusLine(sdk::ConsentAnswer answer, sdk::ConsentStatus status);

    /// Registers the type, the field "statusText" and the method "ShowPrivacyOptions".
    static void Register(engine::TypeRegistry& registry);

private:
    std::string_view shown_;
    engine::ReportOnce reportedNoText_;
};

} // namespace game
