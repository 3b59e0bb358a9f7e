// ConsentModule: the in-process stand-in for the primary ad network's consent module, as a
// world system. It decides from config (content/config/consent.json) and the debug geography of
// test devices whether consent is required, loads and shows the two-choice form, and keeps the
// player's answer in the preferences. Callbacks come after the configured delays (unscaled
// seconds) on the module's own thread, or on the main thread when so configured; a game
// that touches scene objects from them hands them to `world.mainThread()` first.
//
// Sections: the module (operations as the game calls them; queries; frame hook); the form.
#pragma once

#include "engine/core/world_system.h"
#include "sdk/base/worker.h"
#include "sdk/consent/consent_config.h"
#include "sdk/consent/consent_form_view.h"
#include "sdk/consent/consent_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace sdk {

class ConsentForm;

/// The preferences key that holds the answer ("Consented" or "Refused").
inline constexpr std::string_view kConsentAnswerKey = "ConsentAnswer";

/// One world's consent module. Every operation may be called from any thread.
class ConsentModule : public engine::WorldSystem {
public:
    using UpdateCallback = std::function<void(MaybeConsentError)>;
    using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, MaybeConsentError)>;
    using ShowCallback = std::function<void(MaybeConsentError)>;

    ConsentModule(engine::World& world, ConsentConfig config);
    ~ConsentModule() override;

    /// Adds a module configured from `configPath` to `world`; a file that cannot be read logs
    /// one error and the defaults serve (a player outside the area: nothing is asked).
    static ConsentModule& AddTo(engine::World& world, const std::string& configPath);

    // --- operations ---
    /// Refreshes where the player is and what they answered; `done` runs once, after
    /// `updateSeconds`, with no error on success. The status is current from then on.
    void UpdateConsentInfo(const ConsentRequestParameters& parameters, UpdateCallback done);
    /// True once an update succeeded and a form can be loaded for this player.
    bool IsConsentFormAvailable() const;
    /// Loads a form; `done` runs once, after `loadSeconds`, with a form and no error on success.
    void LoadConsentForm(LoadCallback done);
    /// Not yet determined before the first successful update; then not required, required, or
    /// obtained (the player answered where consent is required).
    ConsentStatus Status() const;
    /// Shows the form now whatever the status (the settings' Privacy control): the player may
    /// change the answer at any time. `done` runs after it is closed, or with an error.
    void ShowPrivacyOptionsForm(ShowCallback done);

    // --- queries (the ad networks' requests read these) ---
    /// The stored answer (None when never given, or the store lost it).
    ConsentAnswer Answer() const;
    /// True when ads may be personalised: the player consented, or consent is not required
    /// here and they did not refuse; never for a player tagged under the age of consent.
    bool CanRequestPersonalisedAds() const;
    /// True while the form is on screen.
    bool IsFormShowing() const;
    /// The settings read at start.
    const ConsentConfig& config() const { return config_; }

    // --- frame hook ---
    /// Runs the calls that came due (unscaled time), on the module's thread or here.
    void OnAfterUpdate(engine::World& world) override;

private:
    friend class ConsentForm;
    struct Core;
    struct Pending {
        double delay = 0.0;
        double due = -1.0; // set on the main thread when first seen
        bool offThread = false;
        std::function<void()> run; // runs on the module's thread when offThread
        ShowCallback show;         // set: opens the form here on the main thread, then nothing
    };

    void Queue(Pending pending);
    void OpenForm(ShowCallback done);
    void OnFormClosed(ConsentAnswer answer);
    void Deliver(std::function<void()> callback);
    void FinishUpdate(bool underAge, bool inArea);
    ConsentAnswer ReadStoredAnswer();
    void RereadStoredAnswer();

    engine::World& world_;
    const ConsentConfig config_;
    std::shared_ptr<Core> core_; // forms hold it weakly: a form outliving the module is inert
    Worker thread_{"consent"};
    ConsentFormView view_;
    ShowCallback showing_; // the callback of the form on screen (main thread only)
    std::optional<std::string> reportedBadAnswer_; // the unreadable stored answer already said
    bool reportedNotText_ = false;                 // an answer of another type already said
    std::uint64_t seenRevision_ = 0; // the preferences' revision the answer was read at
};

/// A loaded form; it shows once (load another to show it again).
class ConsentForm {
public:
    /// Shows the form; `done` runs after the player closes it (answer or back key), or with an
    /// error when it cannot be shown (spent, another form on screen, module gone).
    void Show(ConsentModule::ShowCallback done);

private:
    friend class ConsentModule;
    ConsentForm() = default;
    std::weak_ptr<ConsentModule::Core> core_;
    ConsentModule* module_ = nullptr; // valid while core_ is
    bool spent_ = false;
};

/// True when `world`'s consent module lets ads be personalised; false without one.
bool CanRequestPersonalisedAds(const engine::World& world);

} // namespace sdk
