/*
 * Decides the outcome of initialisations, loads and shows from configured rates and one seeded
 * random sequence. Results are queued on runtime_.calls() and reach the listener through a
 * ListenerRef, resolved only at the moment of the call. A load succeeds only if initialisation has
 * completed by the time its latency ends; it then marks the placement in loaded_. Show spends that
 * mark and hands the presenter a request whose callbacks report the rest.
 */
#include "sdk/secondary/secondary_ads.h"

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "sdk/runtime/ad_runtime.h"

#include <fmt/format.h>

namespace sdk {

template <typename Listener>
ListenerRef<Listener>::ListenerRef(Listener* listener) : raw_(listener) {
    // The cast finds out at run time whether the listener is also an engine object. One with a
    // null handle could not be looked up later, so it is kept as a plain pointer.
    if (auto* object = dynamic_cast<engine::Object*>(listener);
        object && !object->handle().IsNull()) {
        isObject_ = true;
        handle_ = object->handle();
    }
}

template <typename Listener>
Listener* ListenerRef<Listener>::get() const {
    if (!isObject_)
        return raw_;
    return dynamic_cast<Listener*>(engine::ResolveHandle(handle_));
}

template class ListenerRef<SecondaryInitListener>;
template class ListenerRef<SecondaryLoadListener>;
template class ListenerRef<SecondaryShowListener>;

SecondaryAds::SecondaryAds(AdRuntime& runtime)
    : runtime_(runtime), sequence_(runtime.config().secondary.seed) {}

void SecondaryAds::Reseed() {
    sequence_.seed(config().seed);
}

const NetworkConfig& SecondaryAds::config() const {
    return runtime_.config().secondary;
}

bool SecondaryAds::IsLoaded(const std::string& placementId) const {
    auto it = loaded_.find(placementId);
    return it != loaded_.end() && it->second;
}

double SecondaryAds::LatencyOf(const std::string& placementId) const {
    if (runtime_.offline())
        return runtime_.config().offlineLatency;
    return placementId.find(kRewardedSuffix) != std::string::npos ? config().rewardedLatency
                                                                  : config().interstitialLatency;
}

void SecondaryAds::Initialize(const std::string& gameId, bool testMode,
                              SecondaryInitListener* listener) {
    ListenerRef<SecondaryInitListener> ref(listener);
    gameId_ = gameId;
    testMode_ = testMode;
    // A repeated call starts nothing new, though it has already replaced gameId_ and testMode_.
    // Its answer rests on initialized_ as it was at the call: complete if initialisation was done,
    // failed if it was still running.
    if (initialized_ || initStarted_) {
        runtime_.calls().After(0.0, [ref, done = initialized_] {
            if (auto* l = ref.get()) {
                if (done)
                    l->OnInitializationComplete();
                else
                    l->OnInitializationFailed(SecondaryError::InitializeFailed,
                                              "initialisation is already under way");
            }
        });
        return;
    }
    initStarted_ = true;
    engine::Log::Info(fmt::format("sdk: secondary initialise for game {}{}", gameId,
                                  testMode ? " (test mode)" : ""));
    runtime_.calls().After(config().initLatency, [this, ref, gameId] {
        // Cleared before the listener is told, so after a failure Initialize can be called again,
        // even from inside OnInitializationFailed.
        initStarted_ = false;
        SecondaryError error = SecondaryError::Unknown;
        std::string message;
        if (gameId.empty()) {
            error = SecondaryError::InvalidArgument;
            message = "the game id is empty — set it for this build in ads.json";
        } else if (!config().initError.empty()) {
            error = SecondaryErrorFromName(config().initError);
            message = "the network refused to start (configured)";
        } else {
            initialized_ = true;
        }
        if (auto* l = ref.get()) {
            if (initialized_)
                l->OnInitializationComplete();
            else
                l->OnInitializationFailed(error, message);
        }
    });
}

void SecondaryAds::Load(const std::string& placementId, SecondaryLoadListener* listener) {
    ListenerRef<SecondaryLoadListener> ref(listener);
    ++loadsStarted_;
    engine::Log::Info(fmt::format("sdk: secondary load of {} ({}{})", placementId,
                                  runtime_.Personalised() ? "personalised" : "non-personalised",
                                  runtime_.offline() ? ", offline" : ""));
    // The latency is fixed now, but the outcome is judged when it ends. With the default delays, a
    // load started together with Initialize succeeds or fails on its own merits, since
    // initialisation ends at 0.5 s and the load at 1.5 s.
    runtime_.calls().After(LatencyOf(placementId), [this, ref, placementId] {
        SecondaryError error = SecondaryError::Unknown;
        std::string message;
        if (!initialized_) {
            error = SecondaryError::NotInitialized;
            message = "the network has not been initialised";
        } else if (runtime_.offline()) {
            error = SecondaryError::NetworkError;
            // With a fillRate of 0.7, a draw of 0.69 fills and one of 0.7 does not. Loads that
            // fail earlier in this chain take no draw, so they leave the sequence where it was.
            message = "no connection";
        } else if (runtime_.Draw(sequence_) >= config().fillRate) {
            error =
                SecondaryErrorFromName(config().loadError.empty() ? "NoFill" : config().loadError);
            message = "no ad to show for this placement";
        } else {
            // Marked before the listener hears of it, so that a Show made from inside
            // OnPaloAdsAdLoaded finds the ad.
            loaded_[placementId] = true;
            if (auto* l = ref.get())
                l->OnPaloAdsAdLoaded(placementId);
            return;
        }
        // A failed reload also forgets an ad that an earlier load had left ready for this
        // placement.
        loaded_[placementId] = false;
        if (auto* l = ref.get())
            l->OnPaloAdsFailedToLoad(placementId, error, message);
    });
}

void SecondaryAds::Show(const std::string& placementId, SecondaryShowListener* listener) {
    ListenerRef<SecondaryShowListener> ref(listener);
    // Refusals go through the queue too, so the listener is never called from inside Show.
    auto fail = [&](SecondaryError error, std::string message) {
        runtime_.calls().After(0.0, [ref, placementId, error, message = std::move(message)] {
            if (auto* l = ref.get())
                l->OnPaloAdsShowFailure(placementId, error, message);
        });
    };
    if (!initialized_)
        return fail(SecondaryError::NotInitialized, "the network has not been initialised");
    if (!IsLoaded(placementId))
        return fail(SecondaryError::NotReady, "no ad is loaded for this placement");
    if (runtime_.presenter().FullScreenBusy())
        return fail(SecondaryError::AlreadyShowing, "another full-screen ad is on screen");
    // Spent before the failure draw: a show that fails to open uses up the ad, and the placement
    // must be loaded again. The refusals above leave the ad ready.
    loaded_[placementId] = false;
    // At a rate of 0 the first test skips the draw, so shows do not shift the random sequence that
    // later loads use.
    if (config().showFailRate > 0.0 && runtime_.Draw(sequence_) < config().showFailRate)
        return fail(SecondaryError::Internal, "the ad could not be presented");

    FullScreenAd request;
    request.rewarded = placementId.find(kRewardedSuffix) != std::string::npos;
    request.ad = runtime_.NextHouseAd();
    request.seconds = request.rewarded ? runtime_.config().rewardedSeconds
                                       : runtime_.config().interstitialSeconds;
    request.onOpened = [ref, placementId] {
        if (auto* l = ref.get())
            l->OnPaloAdsShowStart(placementId);
    };
    request.onClicked = [ref, placementId] {
        if (auto* l = ref.get())
            l->OnPaloAdsShowClick(placementId);
    };
    request.onClosed = [ref, placementId](bool completed, bool byPlayer) {
        // Completed wins even when the player closed the ad; an ad that ended early without the
        // player's doing is Undetermined.
        const CompletionState state = completed  ? CompletionState::Completed
                                      : byPlayer ? CompletionState::Skipped
                                                 : CompletionState::Undetermined;
        if (auto* l = ref.get())
            l->OnPaloAdsShowComplete(placementId, state);
    };
    runtime_.presenter().ShowFullScreen(std::move(request));
}

} // namespace sdk
