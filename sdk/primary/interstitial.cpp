/*
 * Shows one loaded full-screen ad and turns what the presenter reports into the ad's events. Show
 * runs its refusal checks in order, then hands the presenter a request whose callbacks raise the
 * events; a refusal goes through Fail to `openFailed`. The callbacks hold the ad weakly, so once
 * its last owner lets go they raise nothing.
 */
#include "sdk/primary/interstitial.h"

#include "sdk/primary/primary_ads.h"
#include "sdk/runtime/ad_runtime.h"

namespace sdk {

Interstitial::Interstitial(PrimaryAds& network, std::string unitId, ResponseInfo response,
                           const HouseAd& ad)
    : network_(&network), unitId_(std::move(unitId)), response_(std::move(response)), ad_(ad) {}

// Deferred through the pending calls, so `openFailed` is not raised inside Show itself.
void Interstitial::Fail(std::string kind, int code, std::string message) {
    std::weak_ptr<Interstitial> self = weak_from_this();
    network_->runtime().calls().After(
        0.0, [self, error = AdError{std::move(kind), code, std::move(message)}] {
            if (auto ad = self.lock())
                ad->openFailed.Raise(error);
        });
}

void Interstitial::Show() {
    AdRuntime& rt = network_->runtime();
    if (destroyed_)
        return Fail("AdDestroyed", 4, "this interstitial was destroyed");
    if (used_)
        return Fail("AdReused", 5, "this interstitial has already been shown");
    // Set before the remaining checks: an attempt refused as busy or by the failure draw also
    // spends the ad, and the next Show reports AdReused.
    used_ = true;
    if (rt.presenter().FullScreenBusy())
        return Fail("AlreadyShowing", 6, "another full-screen ad is on screen");
    // A zero rate skips the draw, leaving the sequence that also decides fills undisturbed.
    if (network_->config().showFailRate > 0.0 &&
        rt.Draw(network_->sequence()) < network_->config().showFailRate)
        return Fail("Internal", 0, "the ad could not be presented");

    std::weak_ptr<Interstitial> self = weak_from_this();
    FullScreenAd request;
    request.ad = ad_;
    request.seconds = rt.config().interstitialSeconds;
    request.onOpened = [self] {
        auto ad = self.lock();
        if (!ad)
            return;
        ad->opened.Raise();
        PrimaryAds& network = *ad->network_;
        const AdValue value{network.config().paidMicros, network.config().currency};
        // Impression and revenue are reported from the network's own thread.
        network.runtime().worker().RunAndWait([ad, value] {
            ad->impression.Raise();
            ad->paid.Raise(value);
        });
    };
    request.onClicked = [self] {
        if (auto ad = self.lock())
            ad->clicked.Raise();
    };
    request.onClosed = [self](bool, bool) {
        if (auto ad = self.lock())
            ad->closed.Raise();
    };
    rt.presenter().ShowFullScreen(std::move(request));
}

} // namespace sdk
