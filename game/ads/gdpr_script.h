// GDPRScript: asks the player for consent to personalised ads where the law requires it,
// through the consent module. On its first frame it refreshes the consent information; when a
// form is available it loads it, and while consent is required it shows the form, loading and
// showing it again after each dismissal until the status is no longer required. One error line
// ends the flow at any failed step. Ads are requested whatever happens here.
#pragma once

#include "engine/core/component.h"
#include "sdk/consent/consent_types.h"

#include <memory>

namespace engine {
class TypeRegistry;
}

namespace sdk {
class ConsentForm;
class ConsentModule;
} // namespace sdk

namespace game {

/// The consent flow; put it in the first scene. The module's callbacks may come from its own
/// thread: each is handed to the main-thread queue before this component acts on it.
class GDPRScript : public engine::Behaviour {
public:
    /// The form of the latest successful load (kept, unshown, once consent is not required).
    std::shared_ptr<sdk::ConsentForm> _consentForm;

    /// First frame: builds the debug settings and request parameters and starts the update.
    void Start() override;

    /// Registers the type.
    static void Register(engine::TypeRegistry& registry);

private:
    struct Way; // the hand-over of a callback to the main thread

    // The module's callbacks, run on the main thread.
    void OnConsentInfoUpdated(sdk::MaybeConsentError error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> consentForm,
                           sdk::MaybeConsentError error);
    void OnShowForm(sdk::MaybeConsentError error);

    sdk::ConsentModule* Module() const;
};

} // namespace game
