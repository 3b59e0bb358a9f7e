/*
 * Puts the game's own ads on screen in two independent forms, a banner strip along the top and a
 * full-screen ad with a countdown. Each form's objects are built on first show and then refilled
 * and reused, with handles checked before use. Showing a banner fills it, lays it out and reserves
 * its height through the UI system. A full-screen ad runs as one state record, full_:
 * ShowFullScreen fills it, Step opens it and counts it down, and either the countdown or the
 * player's close ends it through Finish. Step must therefore be called regularly, or a full-screen
 * ad neither reports opening nor runs out.
 */
#include "sdk/presentation/ad_presenter.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace sdk {

namespace {

// Sizes are added to the span between the anchors. Anchors {0,1} to {1,1} with size {0,100} give
// the parent's full width and 100 units of height; equal anchors make the size absolute. The
// transform is added only if the object has none, so a later call moves the same object.
engine::RectTransform& Place(engine::SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax,
                             glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    auto* rt = o.GetComponent<engine::RectTransform>();
    if (!rt)
        rt = &o.AddComponent<engine::RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return *rt;
}

// Creation order matters: the code below finds children again by index, so a new child must go
// after the existing ones or the GetChild numbers change with it.
engine::SceneObject& Child(engine::World& world, engine::SceneObject& parent, const char* name) {
    return world.CreateObject(name, &parent);
}

// Makes white text and leaves the placing to the caller, who reaches the object through its
// parent's child index.
engine::Text& Label(engine::World& world, engine::SceneObject& parent, const char* name,
                    std::string text, int size, engine::TextAnchor align) {
    engine::SceneObject& o = Child(world, parent, name);
    auto& t = o.AddComponent<engine::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return t;
}

// Null means there is no picture to draw, because the ad names none, there is no resource system
// or the load gave nothing. Both show methods then fill the art's area with the ad's plain colour.
std::shared_ptr<const engine::Sprite> Art(engine::World& world, const HouseAd& ad) {
    if (ad.art.empty())
        return nullptr;
    auto* resources = world.GetSystem<engine::Resources>();
    return resources ? resources->Load<engine::Sprite>(ad.art) : nullptr;
}

engine::Color AdColor(const HouseAd& ad, float scale = 1.0f) {
    return {ad.color[0] * scale, ad.color[1] * scale, ad.color[2] * scale, 1.0f};
}

} // namespace

void AdPresenter::BuildBanner() {
    engine::CurrentWorldScope scope(world_);
    engine::Overlay& layer = engine::CreateOverlay(world_, kBannerLayerName, kBannerLayer, false);
    // The banner is what reserves the top inset, so its own layer must not be pushed down by it.
    layer.gameObject().GetComponent<engine::Canvas>()->ignoreReservedInsets = true;
    layer.Show();
    // Behind the strip, in its colour, out to the screen's edges: the corners beside a notch
    // are the banner's too, while taps still land only on the strip in the safe area.
    engine::SceneObject& backdrop = Child(world_, layer.gameObject(), kBannerBackdropName);
    backdrop.SetActive(false);
    auto& backdropImage = backdrop.AddComponent<engine::Image>();
    backdropImage.raycastTarget = false;
    backdropImage.ignoreSafeArea = true;
    bannerBackdrop_ = &backdrop;
    engine::SceneObject& strip = Child(world_, layer.gameObject(), kBannerName);
    // Hidden until ShowBanner has filled and laid it out, so no empty strip appears.
    strip.SetActive(false);
    auto& back = strip.AddComponent<engine::Image>();
    back.color = AdColor(bannerAd_, 0.6f);
    auto& button = strip.AddComponent<engine::Button>();
    // Reads bannerAd_ and bannerClick_ at the moment of the tap, so a later ShowBanner changes the
    // target without rebuilding the button.
    button.onClick.AddListener([this] {
        OpenStore(bannerAd_);
        if (bannerClick_)
            bannerClick_();
    });
    engine::SceneObject& icon = Child(world_, strip, "AdBannerArt");
    auto& iconImage = icon.AddComponent<engine::Image>();
    // Taps on the picture pass through to the strip's button.
    iconImage.raycastTarget = false;
    iconImage.preserveAspect = true;
    Place(icon, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {12.0f, 0.0f}, {200.0f, -12.0f});
    Label(world_, strip, "AdBannerText", "", 40, engine::TextAnchor::MiddleCenter);
    // Stretched to the strip's width less 480, which leaves 240 at each end. The art ends at 212
    // from the left and the badge begins 144 from the right, so the text overlaps neither.
    Place(*strip.GetChild(1), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
          {-480.0f, 0.0f});
    Label(world_, strip, "AdBannerBadge", "Ad", 28, engine::TextAnchor::MiddleRight);
    Place(*strip.GetChild(2), {1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {-24.0f, 0.0f},
          {120.0f, 0.0f});
    bannerLayer_ = &layer.gameObject();
    banner_ = &strip;
}

void AdPresenter::LayoutBanner() {
    engine::SceneObject* strip = banner_.get();
    engine::SceneObject* root = bannerLayer_.get();
    if (!strip || !root)
        return;
    // The layer scales to its own rectangle, the safe area, not to the whole screen: so the
    // strip is exactly as high as the strip it reserves, with no gap below it on a notched phone.
    const float scale = engine::ScreenFrame(*root).canvasScale;
    // Pixels become canvas units: 150 px at scale 1.5 is 100 units. A scale of zero or less counts
    // as 1 to avoid dividing by zero.
    const float height = static_cast<float>(bannerHeightPx_) / (scale > 0.0f ? scale : 1.0f);
    Place(*strip, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, height});
    if (engine::SceneObject* backdrop = bannerBackdrop_.get())
        Place(*backdrop, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, height});
    // Text is 42% of the strip's height but at least 16: 100 units give 42, while 30 units would
    // give 12 and so get 16.
    if (auto* text =
            strip->GetChild(1) ? strip->GetChild(1)->GetComponent<engine::Text>() : nullptr)
        text->fontSize = std::max(16, static_cast<int>(height * 0.42f));
    // Keeps the scale as read, before the fallback to 1, so that Step compares like with like.
    laidOutScale_ = scale;
}

// Also serves to replace a banner already showing: ad, callback and height are all overwritten. A
// negative height becomes zero.
void AdPresenter::ShowBanner(const HouseAd& ad, int heightPx, std::function<void()> onClick) {
    bannerAd_ = ad;
    bannerClick_ = std::move(onClick);
    bannerHeightPx_ = std::max(0, heightPx);
    if (!banner_)
        BuildBanner();
    engine::SceneObject* strip = banner_.get();
    if (auto* image = strip->GetComponent<engine::Image>())
        image->color = AdColor(ad, 0.6f);
    engine::SceneObject* backdrop = bannerBackdrop_.get();
    if (auto* image = backdrop ? backdrop->GetComponent<engine::Image>() : nullptr)
        image->color = AdColor(ad, 0.6f);
    if (auto* art = strip->GetChild(0)->GetComponent<engine::Image>()) {
        art->sprite = Art(world_, ad);
        art->color = art->sprite ? engine::Color{1, 1, 1, 1} : AdColor(ad);
    }
    if (auto* text = strip->GetChild(1)->GetComponent<engine::Text>())
        text->text = ad.tagline.empty() ? ad.title : ad.title + " - " + ad.tagline;
    // Laid out while still inactive on a first show, so the strip appears at its proper size.
    LayoutBanner();
    if (backdrop)
        backdrop->SetActive(true);
    strip->SetActive(true);
    bannerShown_ = true;
    ApplyInset();
}

// The objects stay for the next ShowBanner. Without a built banner this only clears the flag and
// applies the inset again.
void AdPresenter::HideBanner() {
    if (engine::SceneObject* strip = banner_.get())
        strip->SetActive(false);
    if (engine::SceneObject* backdrop = bannerBackdrop_.get())
        backdrop->SetActive(false);
    bannerShown_ = false;
    ApplyInset();
}

// Call after any change to the banner's height or visibility. The insets are replaced as a whole,
// with only the top one set here.
void AdPresenter::ApplyInset() {
    if (auto* ui = world_.GetSystem<engine::UiSystem>()) {
        engine::ScreenInsets in;
        in.top = static_cast<float>(BannerHeightPx());
        ui->SetReservedInsets(in);
    }
}

void AdPresenter::BuildFullScreen() {
    engine::CurrentWorldScope scope(world_);
    engine::Overlay& overlay = engine::CreateOverlay(world_, kFullScreenName, kFullScreenLayer);
    // Lets the ad use the strip reserved for the banner as well.
    overlay.gameObject().GetComponent<engine::Canvas>()->ignoreReservedInsets = true;
    // The back key closes the ad, as the close control does.
    overlay.onBack.AddListener([this] { CloseFullScreen(); });
    engine::SceneObject& full = overlay.gameObject();
    auto& backdrop = full.AddComponent<engine::Image>();
    backdrop.color = {0.04f, 0.05f, 0.07f, 1.0f};
    // The frame covers the notch and the home strip too; its controls keep to the safe area.
    backdrop.ignoreSafeArea = true;
    Place(full, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});

    engine::SceneObject& tap = Child(world_, full, kTapName);
    Place(tap, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {1100.0f, 620.0f});
    tap.AddComponent<engine::Image>().preserveAspect = false;
    tap.AddComponent<engine::Button>().onClick.AddListener([this] {
        // The objects outlive the ad, so a tap arriving when none is running is ignored.
        if (!full_.active)
            return;
        OpenStore(full_.request.ad);
        if (full_.request.onClicked)
            full_.request.onClicked();
    });
    Label(world_, full, "AdTitle", "", 72, engine::TextAnchor::MiddleCenter);
    Place(*full.GetChild(1), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 150.0f},
          {1600.0f, 100.0f});
    Label(world_, full, "AdTagline", "", 44, engine::TextAnchor::MiddleCenter);
    Place(*full.GetChild(2), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 80.0f},
          {1600.0f, 70.0f});
    Label(world_, full, kCountdownName, "", 44, engine::TextAnchor::MiddleLeft);
    Place(*full.GetChild(3), {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -40.0f},
          {700.0f, 90.0f});
    // Kept as a handle and resolved at each change of text, so Step skips the update if the label
    // is gone.
    countdownText_ = full.GetChild(3)->GetComponent<engine::Text>()->handle();

    // Top right, always shown and always working: the player is never held by an ad.
    engine::SceneObject& close = Child(world_, full, kCloseName);
    // In the game's own button look (its cross is in the picture); without the picture, a
    // light tile with a dark "X" that is as plain to see.
    auto& closeImage = close.AddComponent<engine::Image>();
    auto* resources = world_.GetSystem<engine::Resources>();
    closeImage.sprite = resources ? resources->Load<engine::Sprite>(kCloseSprite) : nullptr;
    if (!closeImage.sprite)
        closeImage.color = {0.92f, 0.92f, 0.92f, 1.0f};
    // The button's body fills only part of its picture (a margin for the shadow): the picture
    // is grown so the body itself is kCloseSize across, in the tile's old place.
    const float side = closeImage.sprite ? kCloseSize / kCloseBodyShare : kCloseSize;
    // Keeps the visible body 24 units from the corner. With a size of 80 and a share of 0.8, side
    // is 100 and the margin 10 on each edge; inset is then 14, and 14 + 10 = 24.
    const float inset = 24.0f - 0.5f * (side - kCloseSize);
    Place(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-inset, -inset}, {side, side});
    auto& closeButton = close.AddComponent<engine::Button>();
    closeButton.onClick.AddListener([this] { CloseFullScreen(); });
    closeButton.focusFirst = true; // the keys' focus starts on the way out, never on the ad
    auto& cross = Label(world_, close, "AdCloseLabel", closeImage.sprite ? "" : "X", 96,
                        engine::TextAnchor::MiddleCenter);
    cross.color = {0.08f, 0.08f, 0.1f, 1.0f};
    Place(*close.GetChild(0), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    fullObject_ = &full;
}

// False means an ad is already running; the new request is dropped and none of its callbacks run.
// On true, onOpened comes from the next Step, not from here.
bool AdPresenter::ShowFullScreen(FullScreenAd request) {
    if (full_.active)
        return false;
    if (!fullObject_)
        BuildFullScreen();
    engine::SceneObject* full = fullObject_.get();
    // Refers into request, so every use of it must come before the move below.
    const HouseAd& ad = request.ad;
    auto* art = full->GetChild(0)->GetComponent<engine::Image>();
    art->sprite = Art(world_, ad);
    art->color = art->sprite ? engine::Color{1, 1, 1, 1} : AdColor(ad);
    full->GetChild(1)->GetComponent<engine::Text>()->text = ad.title;
    full->GetChild(2)->GetComponent<engine::Text>()->text = ad.tagline;
    // Clears what the previous ad left, such as its opened flag and last shown second.
    full_ = {};
    full_.active = true;
    full_.request = std::move(request);
    full_.remaining = full_.request.seconds;
    if (auto* overlay = full->GetComponent<engine::Overlay>())
        overlay->Show();
    return true;
}

// Reports not completed, closed by the player, even for a rewarded ad. A second close finds
// nothing active and does nothing.
void AdPresenter::CloseFullScreen() {
    if (full_.active)
        Finish(false, true);
}

void AdPresenter::Finish(bool completed, bool byPlayer) {
    // Moved out first: the callback may put up the next ad.
    auto onClosed = std::move(full_.request.onClosed);
    // Cleared and hidden before the callback runs: ShowFullScreen refuses while full_ is active,
    // and hiding afterwards would take down the ad the callback had just put up.
    full_ = {};
    if (engine::SceneObject* full = fullObject_.get())
        if (auto* overlay = full->GetComponent<engine::Overlay>())
            overlay->Hide();
    if (onClosed)
        onClosed(completed, byPlayer);
}

// An ad without a store address opens nothing, but the callers still report the click.
void AdPresenter::OpenStore(const HouseAd& ad) {
    if (ad.storeUrl.empty())
        return;
    if (auto* platform = world_.GetSystem<engine::PlatformServices>())
        platform->OpenURL(ad.storeUrl);
}

void AdPresenter::Step(double unscaledDt) {
    // The canvas scale can change while the banner is up, and its height in units depends on it,
    // so it is laid out again.
    if (const engine::SceneObject* root = bannerLayer_.get();
        bannerShown_ && root && engine::ScreenFrame(*root).canvasScale != laidOutScale_)
        LayoutBanner();
    if (!full_.active)
        return;
    // The first step only opens the ad and takes no time off, so a long frame spent building or
    // loading does not shorten it. With zero seconds it opens and completes in this same step.
    if (!full_.opened) {
        full_.opened = true;
        if (full_.request.onOpened)
            full_.request.onOpened();
        // onOpened may have closed the ad already; going on would finish it twice.
        if (!full_.active)
            return;
    } else {
        full_.remaining -= unscaledDt;
    }
    if (full_.remaining <= 0.0) {
        Finish(true, false);
        return;
    }
    // Rounded up, so 4.2 left reads 5 and the count never shows 0, since that case ended above.
    // The text is rewritten only when the whole second changes.
    const int seconds = static_cast<int>(std::ceil(full_.remaining));
    if (seconds != full_.shownSeconds) {
        full_.shownSeconds = seconds;
        if (auto* text = static_cast<engine::Text*>(world_.Resolve(countdownText_)))
            text->text = full_.request.rewarded ? fmt::format("Reward in {} s", seconds)
                                                : fmt::format("Ad - closes in {} s", seconds);
    }
}

} // namespace sdk
