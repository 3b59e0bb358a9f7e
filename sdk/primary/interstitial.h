// Interstitial: one full-screen ad of the primary network, from its load to its close.
#pragma once

#include "sdk/base/ads_config.h"
#include "sdk/base/event.h"
#include "sdk/primary/primary_types.h"

#include <memory>
#include <string>

namespace sdk {

class PrimaryAds;

/// A loaded interstitial. Calls are made on the main thread. `paid` and `impression` are raised
/// on the network's worker thread, as real networks do; the others on the main thread on a
/// later frame. Handlers that touch the game hand their work to the main thread.
class Interstitial : public std::enable_shared_from_this<Interstitial> {
public:
    Interstitial(PrimaryAds& network, std::string unitId, ResponseInfo response, const HouseAd& ad);

    /// True until it has been shown or destroyed.
    bool CanShow() const { return !used_ && !destroyed_; }
    /// Puts it on screen; `opened` follows on the next frame, or `openFailed` when it cannot
    /// be shown (spent, destroyed, another full-screen ad up, or the configured failure).
    void Show();
    /// Releases it; it can no longer be shown.
    void Destroy() { destroyed_ = true; }
    /// Which source served it.
    const ResponseInfo* responseInfo() const { return &response_; }
    const std::string& unitId() const { return unitId_; }
    bool isDestroyed() const { return destroyed_; }

    /// What the impression earned (worker thread).
    Event<AdValue> paid;
    /// The impression was counted (worker thread).
    Event<> impression;
    /// The player tapped the ad.
    Event<> clicked;
    /// The ad covers the screen.
    Event<> opened;
    /// The ad went away.
    Event<> closed;
    /// The ad could not be shown.
    Event<AdError> openFailed;

private:
    void Fail(std::string kind, int code, std::string message);

    PrimaryAds* network_;
    std::string unitId_;
    ResponseInfo response_;
    HouseAd ad_;
    bool used_ = false;
    bool destroyed_ = false;
};

} // namespace sdk
