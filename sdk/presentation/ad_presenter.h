// AdPresenter: what the stand-in networks put on the screen — a banner strip at the top and
// full-screen house ads (the studio's other games) with a countdown and a close control.
//
// Both are overlays (engine/ui/overlay.h), kept across scene loads and drawn above every canvas:
// the banner a non-modal one that takes only its own taps, the full-screen ad a modal one whose
// back key closes it. They are ordinary UI objects, so the window draws them, the headless run
// records them in the state dump, and scripts drive them by control name: "AdClose" (closes the
// full-screen ad), "AdTap" (taps the ad: its store link opens), "AdBanner" (taps the banner).
//
// Sections: requests; frame step; queries.
#pragma once

#include "engine/core/ref.h"
#include "sdk/base/ads_config.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class World;
class SceneObject;
class Text;
} // namespace engine

namespace sdk {

/// A full-screen ad to put up.
struct FullScreenAd {
    /// Rewarded ads count down to their reward; interstitials close by themselves at 0.
    bool rewarded = false;
    /// The game advertised (a copy: the ad may outlive its network's configuration).
    HouseAd ad;
    /// Seconds the countdown runs.
    double seconds = 5.0;
    /// The ad is on screen (called on the main thread in the frame after the request).
    std::function<void()> onOpened;
    /// The player tapped the ad (its store link has been opened).
    std::function<void()> onClicked;
    /// The ad went away: `completed` when its countdown ran out, `byPlayer` when the close
    /// control or the back key closed it.
    std::function<void(bool completed, bool byPlayer)> onClosed;
};

/// Builds and steps the ad objects of one world.
class AdPresenter {
public:
    /// Object names scripts and tests use.
    static constexpr const char* kBannerLayerName = "AdBannerLayer";
    static constexpr const char* kBannerName = "AdBanner";
    static constexpr const char* kBannerBackdropName = "AdBannerBackdrop";
    static constexpr const char* kFullScreenName = "AdFullScreen";
    static constexpr const char* kCloseName = "AdClose";
    static constexpr const char* kTapName = "AdTap";
    static constexpr const char* kCountdownName = "AdCountdown";
    /// Overlay layers: the banner under the loading veil, full-screen ads above it; the
    /// consent form stays above them all.
    static constexpr int kBannerLayer = 1;
    static constexpr int kVeilLayer = 2;
    static constexpr int kFullScreenLayer = 3;
    /// Side of the close control in reference units (about a thumb's width on a phone).
    static constexpr float kCloseSize = 170.0f;
    /// The close control's picture, made with the game's other buttons.
    static constexpr const char* kCloseSprite = "Texture/AdCloseOff";
    /// The share of that picture's side its button body covers (216 of 256 pixels).
    static constexpr float kCloseBodyShare = 216.0f / 256.0f;

    explicit AdPresenter(engine::World& world) : world_(world) {}

    // --- requests ---
    /// Shows the banner strip for `ad`, `heightPx` pixels high at the top; `onClick` runs when
    /// it is tapped (after its store link opened). Replaces the strip shown before.
    void ShowBanner(const HouseAd& ad, int heightPx, std::function<void()> onClick);
    /// Takes the banner strip away.
    void HideBanner();
    /// Puts up a full-screen ad; false when one is already up (nothing changes).
    bool ShowFullScreen(FullScreenAd request);
    /// Closes the full-screen ad as the player would (close control, back key).
    void CloseFullScreen();

    // --- frame step ---
    /// Counts down, raises the opened and closed callbacks, follows changes of the screen's size
    /// and safe area.
    void Step(double unscaledDt);

    // --- queries ---
    /// True while a full-screen ad is up (from the request until it is closed).
    bool FullScreenBusy() const { return full_.active; }
    /// True while the banner strip is shown.
    bool BannerShown() const { return bannerShown_; }
    /// The banner's height in pixels (0 when hidden).
    int BannerHeightPx() const { return bannerShown_ ? bannerHeightPx_ : 0; }

private:
    struct Full {
        bool active = false;
        bool opened = false;
        FullScreenAd request;
        double remaining = 0.0;
        int shownSeconds = -1;
    };

    void BuildFullScreen();
    void BuildBanner();
    void LayoutBanner();
    void Finish(bool completed, bool byPlayer);
    void OpenStore(const HouseAd& ad);
    void ApplyInset();

    engine::World& world_;
    engine::ObjectRef bannerLayer_;
    engine::ObjectRef banner_;
    engine::ObjectRef bannerBackdrop_;
    engine::ObjectRef fullObject_;
    engine::Handle countdownText_;
    HouseAd bannerAd_;
    std::function<void()> bannerClick_;
    bool bannerShown_ = false;
    int bannerHeightPx_ = 0;
    float laidOutScale_ = 0.0f; // the layer's scale the banner was laid out for
    Full full_;
};

} // namespace sdk
