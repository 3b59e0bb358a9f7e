// Banner: one banner view of the primary network — created with a unit id, a size and a
// position, loaded with a request, shown as the strip at the top of the screen once loaded.
#pragma once

#include "sdk/base/event.h"
#include "sdk/primary/primary_types.h"

#include <memory>
#include <string>

namespace sdk {

class PrimaryAds;

/// A banner view. Every call is made on the main thread; its events are raised there on a
/// later frame.
class Banner : public std::enable_shared_from_this<Banner> {
public:
    Banner(PrimaryAds& network, std::string unitId, AdSize size, AdPosition position);

    /// Requests an ad; `loaded` or `loadFailed` follows after the configured latency. A loaded
    /// banner is on screen without a separate Show (unless hidden).
    void Load(const AdRequest& request);
    /// Shows the banner again after Hide.
    void Show();
    /// Takes the banner off the screen; it stays loaded.
    void Hide();
    /// Takes it off the screen for good; a pending load reports nothing.
    void Destroy();
    /// The response of the last successful load, or null.
    const ResponseInfo* responseInfo() const { return response_ ? &*response_ : nullptr; }

    /// Raised when an ad has loaded.
    Event<> loaded;
    /// Raised when the player tapped the banner.
    Event<> clicked;
    /// Raised when a load failed.
    Event<AdError> loadFailed;

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return response_.has_value(); }
    bool isHidden() const { return hidden_; }
    bool isDestroyed() const { return destroyed_; }
    /// True while this banner is the one on screen.
    bool onScreen() const;

private:
    void Present();

    PrimaryAds* network_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    std::optional<ResponseInfo> response_;
    bool hidden_ = false;
    bool destroyed_ = false;
    std::uint64_t loadTicket_ = 0;
};

} // namespace sdk
