/*
 * Carries one banner through loading, display and removal. A load waits out a latency, then either
 * raises loadFailed or stores a response, presents the strip and raises loaded. The network
 * records which banner is on screen, while hidden, destroyed and ticket state live here.
 */
#include "sdk/primary/banner.h"

#include "sdk/primary/primary_ads.h"
#include "sdk/runtime/ad_runtime.h"

#include <cmath>

namespace sdk {

Banner::Banner(PrimaryAds& network, std::string unitId, AdSize size, AdPosition position)
    : network_(&network), unitId_(std::move(unitId)), size_(size), position_(position) {}

bool Banner::onScreen() const {
    return network_->bannerOnScreen() == this;
}

void Banner::Load(const AdRequest& /*request*/) {
    if (destroyed_)
        return;
    network_->NextLoadTicket();
    const std::uint64_t ticket = ++loadTicket_;
    network_->LogRequest("banner", unitId_);
    AdRuntime& rt = network_->runtime();
    const double latency =
        rt.offline() ? rt.config().offlineLatency : network_->config().bannerLatency;
    const double started = rt.calls().now();
    // Held weakly so that a waiting load does not keep the banner alive. If Load runs twice,
    // giving tickets 1 and 2, the first call finds 2 and stops.
    std::weak_ptr<Banner> self = weak_from_this();
    rt.calls().After(latency, [self, ticket, started] {
        std::shared_ptr<Banner> banner = self.lock();
        // A destroyed banner, or one loaded again meanwhile, reports nothing for this load.
        if (!banner || banner->destroyed_ || banner->loadTicket_ != ticket)
            return;
        PrimaryAds& network = *banner->network_;
        if (std::optional<AdError> error = network.DecideLoad("banner")) {
            banner->loadFailed.Raise(*error);
            return;
        }
        AdRuntime& runtime = network.runtime();
        banner->response_ = ResponseInfo{runtime.NextResponseId(), "HouseAds",
                                         runtime.calls().now() - started, runtime.Personalised()};
        // Presented before loaded is raised, so listeners run after the strip is up; a hidden
        // banner still raises loaded.
        banner->Present();
        banner->loaded.Raise();
    });
}

void Banner::Present() {
    if (destroyed_ || hidden_ || !response_ || position_ != AdPosition::Top)
        return;
    AdRuntime& rt = network_->runtime();
    network_->SetBannerOnScreen(shared_from_this());
    // A height of 50 at density 2.625 is 131.25, rounded to 131 pixels.
    const int heightPx =
        static_cast<int>(std::lround(static_cast<float>(size_.height) * network_->Density()));
    std::weak_ptr<Banner> self = weak_from_this();
    rt.presenter().ShowBanner(rt.NextHouseAd(), heightPx, [self] {
        if (std::shared_ptr<Banner> banner = self.lock(); banner && !banner->destroyed_)
            banner->clicked.Raise();
    });
}

void Banner::Show() {
    if (destroyed_)
        return;
    hidden_ = false;
    // Showing a banner already up would otherwise switch it to the next house ad.
    if (!onScreen())
        Present();
}

void Banner::Hide() {
    if (destroyed_)
        return;
    // The response is kept, so Show can present again without a new load.
    hidden_ = true;
    network_->ClearBannerOnScreen(*this);
}

void Banner::Destroy() {
    if (destroyed_)
        return;
    network_->ClearBannerOnScreen(*this);
    destroyed_ = true;
}

} // namespace sdk
