/*
 * Walks through consent as a chain of asynchronous steps, starting in Start(): update the
 * information, load a form, show it, load again. Each step passes the module a callback holding
 * only a Way, whose Post() brings the result back to the matching handler on the main thread. The
 * chain has no loop counter; it stops when a step fails, the module or form is missing, or the
 * status is other than Required.
 */
#include "game/ads/gdpr_script.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "sdk/consent/consent_module.h"

namespace game {

sdk::ConsentModule* GDPRScript::Module() const {
    return world().GetSystem<sdk::ConsentModule>();
}

// What a callback needs to find its way back, captured on the main thread: the callbacks may
// run on the module's thread, where the component must not be touched.
struct GDPRScript::Way {
    engine::World* world;
    engine::Handle self;

    // The queue is the one thread-safe way in; the component is looked up again when the step
    // runs, so a flow whose scene was unloaded meanwhile simply ends.
    template <typename Step>
    void Post(Step step) const {
        // Copied because this object lives inside the module's callback, which may be gone when
        // the queued step runs.
        const Way way = *this;
        way.world->mainThread().Post([way, step = std::move(step)]() mutable {
            // The cast holds because every Way is filled with the handle of a GDPRScript. The step
            // moves its captures out, so it is good for one run.
            if (auto* script = static_cast<GDPRScript*>(way.world->Resolve(way.self)))
                step(*script);
        });
    }
};

void GDPRScript::Start() {
    sdk::ConsentModule* module = Module();
    if (!module) {
        engine::Log::Info("GDPRScript: this world has no consent module; nobody is asked");
        return;
    }
    const sdk::ConsentDebugSettings debugSettings =
        sdk::MakeDebugSettings(sdk::DebugGeography::EEA, {module->config().testDeviceId});
    const sdk::ConsentRequestParameters parameters =
        sdk::MakeRequestParameters(false, debugSettings);
    const Way way{&world(), handle()};
    module->UpdateConsentInfo(parameters, [way](sdk::MaybeConsentError error) {
        way.Post([error = std::move(error)](GDPRScript& script) mutable {
            script.OnConsentInfoUpdated(std::move(error));
        });
    });
}

void GDPRScript::OnConsentInfoUpdated(sdk::MaybeConsentError error) {
    if (error) {
        engine::Log::Error("GDPRScript: consent information update failed : {}", error->ToString());
        return;
    }
    sdk::ConsentModule* module = Module();
    // With no form available the flow ends here without a log line.
    if (module && module->IsConsentFormAvailable())
        LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    sdk::ConsentModule* module = Module();
    if (!module)
        return;
    const Way way{&world(), handle()};
    module->LoadConsentForm([way](std::shared_ptr<sdk::ConsentForm> form,
                                  sdk::MaybeConsentError error) {
        way.Post([form = std::move(form), error = std::move(error)](GDPRScript& script) mutable {
            script.OnLoadConsentForm(std::move(form), std::move(error));
        });
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> consentForm,
                                   sdk::MaybeConsentError error) {
    if (error) {
        engine::Log::Error("GDPRScript: consent form failed to load : {}", error->ToString());
        return;
    }
    // Kept in the member so the form stays alive while it is on screen; the callback given to
    // Show() does not hold it.
    _consentForm = std::move(consentForm);
    sdk::ConsentModule* module = Module();
    if (!module || !_consentForm || module->Status() != sdk::ConsentStatus::Required)
        return;
    const Way way{&world(), handle()};
    _consentForm->Show([way](sdk::MaybeConsentError showError) {
        way.Post([showError = std::move(showError)](GDPRScript& script) mutable {
            script.OnShowForm(std::move(showError));
        });
    });
}

void GDPRScript::OnShowForm(sdk::MaybeConsentError error) {
    if (error) {
        engine::Log::Error("GDPRScript: consent form failed to show : {}", error->ToString());
        return;
    }
    // A dismissal is not taken as an answer. The reload leads back to the status check: still
    // Required shows the new form, anything else just keeps it.
    LoadConsentForm();
}

void GDPRScript::Register(engine::TypeRegistry& registry) {
    registry.Component<GDPRScript>("GDPRScript");
}

} // namespace game
