/*
 * Keeps the player's consent state and reports results later, through a queue. Updating, loading
 * and showing only append a Pending entry; OnAfterUpdate takes those that are due and either opens
 * the form or runs the callback, on the main thread or on thread_. Status and queue sit in a
 * shared Core behind one mutex, because callbacks may use the module from the other thread. The
 * answer itself is kept in the preferences and read again when their revision changes. An update
 * must succeed before a form can be loaded, and a loaded form can be shown once.
 */
#include "sdk/consent/consent_module.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"

#include <algorithm>

namespace sdk {

// Forms hold this by weak pointer, so one kept longer than the module finds it gone. The mutex
// guards every other field and is not recursive: a method that locks it must not be called while
// it is held.
struct ConsentModule::Core {
    mutable std::mutex mutex;
    std::vector<Pending> pending;
    ConsentStatus status = ConsentStatus::NotYetDetermined;
    ConsentAnswer answer = ConsentAnswer::None;
    bool updated = false;
    bool inArea = false;
    bool underAge = false;
    bool formShowing = false;
};

namespace {

ConsentError Error(std::string kind, std::string message) {
    return ConsentError{std::move(kind), std::move(message)};
}

} // namespace

// --- the module --------------------------------------------------------------------------------

ConsentModule::ConsentModule(engine::World& world, ConsentConfig config)
    : world_(world), config_(std::move(config)), core_(std::make_shared<Core>()),
      view_(world, [this](ConsentAnswer answer) { OnFormClosed(answer); }) {
    // Reading the store here makes an earlier run's answer count before any update: a stored
    // Consented allows personalised ads at once, though the status is still NotYetDetermined.
    const ConsentAnswer stored = ReadStoredAnswer();
    std::lock_guard lock(core_->mutex);
    core_->answer = stored;
}

ConsentModule::~ConsentModule() = default;

ConsentModule& ConsentModule::AddTo(engine::World& world, const std::string& configPath) {
    // What was read stands, key by key: a bad key keeps its own default, and a file that cannot
    // be read at all makes consent required (the reader has said which in one line).
    ConsentConfig config;
    (void)ConsentConfig::Read(configPath, config);
    return world.AddSystem<ConsentModule>(world, std::move(config));
}

void ConsentModule::Queue(Pending pending) {
    std::lock_guard lock(core_->mutex);
    core_->pending.push_back(std::move(pending));
}

void ConsentModule::Deliver(std::function<void()> callback) {
    // With no delay, the entry runs in the next OnAfterUpdate pass. Queued from a callback during
    // a pass, it waits for the following one, since that pass has already taken its entries.
    Queue(Pending{0.0, -1.0, config_.callbacksOffMainThread, std::move(callback), {}});
}

void ConsentModule::UpdateConsentInfo(const ConsentRequestParameters& parameters,
                                      UpdateCallback done) {
    // Where the player is: the network's answer, unless this device is a listed test device
    // with a debug geography.
    bool inArea = config_.inEEA;
    const auto& debug = parameters.debugSettings;
    // An empty device id never counts as a test device, even if the list holds an empty entry.
    const bool testDevice = !config_.deviceId.empty() &&
                            std::find(debug.testDeviceIds.begin(), debug.testDeviceIds.end(),
                                      config_.deviceId) != debug.testDeviceIds.end();
    if (testDevice && debug.geography != DebugGeography::Disabled)
        inArea = debug.geography == DebugGeography::EEA;
    const bool underAge = parameters.underAgeOfConsent;
    Pending p;
    p.delay = config_.updateSeconds;
    p.offThread = config_.callbacksOffMainThread;
    p.run = [this, done = std::move(done)] {
        if (!config_.updateError.empty()) {
            if (done)
                done(Error("Network", config_.updateError));
            return;
        }
        if (done)
            done(std::nullopt);
    };
    // The state changes on the main thread just before the callback is raised, so a status
    // read inside the callback is already current.
    {
        // Both entries go in under one lock with the same delay, so one pass gives them the same
        // due time and they leave in this order: state first, callback second.
        std::lock_guard lock(core_->mutex);
        core_->pending.push_back(Pending{config_.updateSeconds,
                                         -1.0,
                                         false,
                                         [this, underAge, inArea] {
                                             // A failed update leaves the earlier status and
                                             // answer as they were.
                                             if (config_.updateError.empty())
                                                 FinishUpdate(underAge, inArea);
                                         },
                                         {}});
        core_->pending.push_back(std::move(p));
    }
}

// Derives the status from area, age and stored answer. Obtained means that there is an answer, not
// that it was yes: a player in the area with a stored Refused gets Obtained, and one who is under
// age gets NotRequired whatever is stored.
void ConsentModule::FinishUpdate(bool underAge, bool inArea) {
    const ConsentAnswer stored = ReadStoredAnswer();
    std::lock_guard lock(core_->mutex);
    core_->updated = true;
    core_->inArea = inArea;
    core_->underAge = underAge;
    core_->answer = stored;
    if (underAge || !inArea)
        core_->status = ConsentStatus::NotRequired;
    else
        core_->status =
            stored == ConsentAnswer::None ? ConsentStatus::Required : ConsentStatus::Obtained;
    engine::Log::Info("consent: information updated, status {}, answer {}", ToString(core_->status),
                      ToString(stored));
}

// The status plays no part here, so a player outside the area can load a form too.
bool ConsentModule::IsConsentFormAvailable() const {
    std::lock_guard lock(core_->mutex);
    return core_->updated && !core_->underAge && config_.formAvailable;
}

void ConsentModule::LoadConsentForm(LoadCallback done) {
    Pending p;
    p.delay = config_.loadSeconds;
    p.offThread = config_.callbacksOffMainThread;
    std::weak_ptr<Core> weak = core_;
    // The checks run when the load falls due, not when it is requested. With the default times, a
    // load requested together with the update is due after 0.2 s, before the update's 0.3 s, so on
    // short frames it reports FormUnavailable.
    p.run = [this, weak, done = std::move(done)] {
        if (!done)
            return;
        if (!IsConsentFormAvailable()) {
            done(nullptr, Error("FormUnavailable",
                                "no form can be loaded: update the consent information first, "
                                "or this player has none"));
            return;
        }
        if (!config_.loadError.empty()) {
            done(nullptr, Error("Network", config_.loadError));
            return;
        }
        engine::Log::Info("consent: form loaded");
        std::shared_ptr<ConsentForm> form(new ConsentForm());
        form->core_ = weak;
        form->module_ = this;
        done(std::move(form), std::nullopt);
    };
    Queue(std::move(p));
}

ConsentStatus ConsentModule::Status() const {
    std::lock_guard lock(core_->mutex);
    return core_->status;
}

void ConsentModule::ShowPrivacyOptionsForm(ShowCallback done) {
    Pending p;
    // OnAfterUpdate recognises a show request by its `show` being set, so an empty callback is
    // replaced by one that does nothing; left empty, the request would be dropped and no form
    // would open.
    p.show = done ? std::move(done) : [](MaybeConsentError) {};
    Queue(std::move(p));
}

ConsentAnswer ConsentModule::Answer() const {
    std::lock_guard lock(core_->mutex);
    return core_->answer;
}

// Being under age outweighs a stored Consented. Without an answer only NotRequired allows
// personalised ads, so the undetermined status before the first update does not, and a Refused
// holds outside the area too.
bool ConsentModule::CanRequestPersonalisedAds() const {
    std::lock_guard lock(core_->mutex);
    if (core_->underAge)
        return false;
    if (core_->answer == ConsentAnswer::Consented)
        return true;
    return core_->status == ConsentStatus::NotRequired && core_->answer != ConsentAnswer::Refused;
}

bool ConsentModule::IsFormShowing() const {
    std::lock_guard lock(core_->mutex);
    return core_->formShowing;
}

// The store changed (the module's own answer, or a cleared store): what it now holds counts,
// so a cleared answer makes a player in the area "required" again at once.
void ConsentModule::RereadStoredAnswer() {
    const ConsentAnswer stored = ReadStoredAnswer();
    std::lock_guard lock(core_->mutex);
    // The form's own answer is already in Core when its write to the store is noticed, so it ends
    // here without a second log line.
    if (stored == core_->answer)
        return;
    core_->answer = stored;
    // Before an update, outside the area or under age, the status does not depend on the answer
    // and stays.
    if (core_->updated && core_->inArea && !core_->underAge)
        core_->status =
            stored == ConsentAnswer::None ? ConsentStatus::Required : ConsentStatus::Obtained;
    engine::Log::Info("consent: the stored answer is now {}, status {}", ToString(stored),
                      ToString(core_->status));
}

ConsentAnswer ConsentModule::ReadStoredAnswer() {
    const auto* prefs = world_.GetSystem<engine::Preferences>();
    if (!prefs || !prefs->HasKey(kConsentAnswerKey))
        return ConsentAnswer::None;
    // A value of another type (a number, say) is named as such, not read as an empty text.
    const bool text = prefs->HasString(kConsentAnswerKey);
    const std::string value = text ? prefs->GetString(kConsentAnswerKey) : std::string();
    if (text && value == ToString(ConsentAnswer::Consented))
        return ConsentAnswer::Consented;
    if (text && value == ToString(ConsentAnswer::Refused))
        return ConsentAnswer::Refused;
    // Never read a damaged answer as consent: the player is asked again. Said once per value.
    if (!text) {
        if (!reportedNotText_)
            engine::Log::Error("consent: the stored answer under \"{}\" is not a text — the "
                               "player is asked again",
                               kConsentAnswerKey);
        reportedNotText_ = true;
        return ConsentAnswer::None;
    }
    // This runs again at every store revision and every update, so the last bad value is
    // remembered to keep it from filling the log.
    if (reportedBadAnswer_ == value)
        return ConsentAnswer::None;
    reportedBadAnswer_ = value;
    engine::Log::Error("consent: the stored answer \"{}\" under \"{}\" is not Consented or "
                       "Refused — the player is asked again",
                       value, kConsentAnswerKey);
    return ConsentAnswer::None;
}

// Main thread: the form goes up, or the show fails at once (its callback still comes later).
void ConsentModule::OpenForm(ShowCallback done) {
    bool busy = false;
    {
        // Testing and claiming the flag share one lock, so two requests cannot both open a form.
        // With a showError the flag stays clear, because no form will open whose closing would
        // reset it.
        std::lock_guard lock(core_->mutex);
        busy = core_->formShowing;
        if (!busy && config_.showError.empty())
            core_->formShowing = true;
    }
    if (busy) {
        Deliver([done] { done(Error("FormShown", "a consent form is already on screen")); });
        return;
    }
    if (!config_.showError.empty()) {
        Deliver([done, message = config_.showError] { done(Error("Internal", message)); });
        return;
    }
    // The callback is stored before the form opens, so that OnFormClosed finds it however soon the
    // form closes.
    showing_ = std::move(done);
    view_.Open();
    engine::Log::Info("consent: form shown");
}

void ConsentModule::OnFormClosed(ConsentAnswer answer) {
    if (answer != ConsentAnswer::None) {
        if (auto* prefs = world_.GetSystem<engine::Preferences>())
            prefs->SetString(kConsentAnswerKey, ToString(answer));
        else
            engine::Log::Error("consent: no preferences store in this world — the answer holds "
                               "for this run only");
    }
    {
        std::lock_guard lock(core_->mutex);
        core_->formShowing = false;
        if (answer != ConsentAnswer::None) {
            core_->answer = answer;
            // Only Required moves on to Obtained. A player outside the area who answers through
            // the privacy options stays NotRequired, and the answer alone then decides about
            // personalised ads.
            if (core_->status == ConsentStatus::Required)
                core_->status = ConsentStatus::Obtained;
        }
    }
    engine::Log::Info("consent: form closed, answer {}", ToString(answer));
    ShowCallback done = std::move(showing_);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly; otherwise
    // a later close might call the old callback again.
    showing_ = nullptr;
    if (done)
        Deliver([done = std::move(done)] { done(std::nullopt); });
}

void ConsentModule::OnAfterUpdate(engine::World& world) {
    if (const auto* prefs = world.GetSystem<engine::Preferences>();
        prefs && prefs->revision() != seenRevision_) {
        seenRevision_ = prefs->revision();
        RereadStoredAnswer();
    }
    const double now = world.time().unscaledTime;
    // Due entries are moved out and run after the lock is released. Callbacks may call Status or
    // LoadConsentForm, which take the same mutex, and would block for good if it were still held
    // here.
    std::vector<Pending> due;
    {
        std::lock_guard lock(core_->mutex);
        // A negative due time marks an entry no pass has seen yet; its delay counts from this
        // pass. Queued just after the pass at 10.00 with a delay of 0.3, it gets 10.32 from the
        // pass at 10.02.
        for (Pending& p : core_->pending)
            if (p.due < 0.0)
                p.due = now + p.delay;
        // Due entries leave in the order they were queued; the rest stay for later frames.
        auto firstKept = std::stable_partition(core_->pending.begin(), core_->pending.end(),
                                               [now](const Pending& p) { return p.due <= now; });
        std::move(core_->pending.begin(), firstKept, std::back_inserter(due));
        core_->pending.erase(core_->pending.begin(), firstKept);
    }
    for (Pending& p : due) {
        // Show requests are opened here, on the main thread, whichever thread made them, because
        // the view may only be used there.
        if (p.show) {
            OpenForm(std::move(p.show));
        } else if (p.run) {
            if (p.offThread)
                thread_.RunAndWait(std::move(p.run));
            else
                p.run();
        }
    }
}

// --- the form ----------------------------------------------------------------------------------

void ConsentForm::Show(ConsentModule::ShowCallback done) {
    if (!done)
        done = [](MaybeConsentError) {};
    std::shared_ptr<ConsentModule::Core> core = core_.lock();
    if (!core) {
        // With the module gone there is no queue left, so this error is raised at once, on the
        // caller's thread.
        done(ConsentError{"Internal", "the consent module is gone"});
        return;
    }
    bool spent = false;
    {
        std::lock_guard lock(core->mutex);
        // The module's mutex guards spent_ too, so of two Show calls at the same moment only one
        // is queued. The form is spent even if OpenForm later refuses the request.
        spent = spent_;
        spent_ = true;
        if (!spent) {
            ConsentModule::Pending p;
            p.show = std::move(done);
            core->pending.push_back(std::move(p));
        }
    }
    // Deliver takes the mutex itself, so this waits until the block above has released it. `done`
    // is still intact here, as it was moved only when the form was not spent.
    if (spent)
        module_->Deliver([done = std::move(done)] {
            done(ConsentError{"FormSpent", "this form was shown already; load a new one"});
        });
}

bool CanRequestPersonalisedAds(const engine::World& world) {
    const auto* module = world.GetSystem<ConsentModule>();
    // A world without the module counts as having no consent.
    return module && module->CanRequestPersonalisedAds();
}

} // namespace sdk
