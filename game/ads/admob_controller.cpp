/*
 * Loads a banner and an interstitial from the primary ad network and carries out the veiled show
 * request. Awake settles the instance and the unit ids, Start configures and initialises the
 * network, and ContinueInit begins the first loads. A request raises the veil and schedules
 * showAd, which waits while the player is busy, then tries the primary ad, then the secondary one,
 * and failing both lowers the veil. The ad's own events finish a primary request: opening lowers
 * the veil, closing runs resume_ and loads the next ad. State is touched on the main thread,
 * through a Ref resolved there.
 */
#include "game/ads/admob_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"
#include "game/ads/interstitial_clock.h"
#include "game/ads/palo_ads_manager.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/reload.h"
#include "game/weapons/shot_replay.h"
#include "sdk/ad_services.h"

#include <fmt/format.h>

#include <utility>

namespace game {

namespace {

constexpr const char* kFirstRunKeys[] = {"Flash", "Vib", "Shake"};

// Handlers may be called on a network thread; scene objects are touched on the main thread only,
// so such a call is handed to the network's main-thread executor first.
template <typename F>
void HandOver(sdk::PrimaryAds* network, std::thread::id mainThread, F work) {
    // On the main thread the work runs at once, before HandOver returns; otherwise it may run
    // after the caller has gone, so it must own what it uses. Without a network there is no
    // executor, and the work runs in place.
    if (std::this_thread::get_id() == mainThread || !network)
        work();
    else
        network->RunOnMainThread(std::function<void()>(std::move(work)));
}

std::string TextOf(const sdk::ResponseInfo* info) {
    return info ? info->ToString() : std::string();
}

std::string TextOf(const sdk::AdError* error) {
    return error ? error->ToString() : std::string();
}

// The veil: a modal overlay, so it outlives scene loads with the controller, covers the HUD and
// the menus, and lets no press or key through while an interstitial is on its way.
engine::SceneObject& BuildVeil(engine::World& world) {
    engine::Overlay& veil =
        engine::CreateOverlay(world, AdmobController::kVeilName, sdk::AdPresenter::kVeilLayer);
    engine::SceneObject& root = veil.gameObject();
    engine::CreateBackdrop(root, "VeilBackdrop", {0.03f, 0.035f, 0.05f, 0.92f});
    engine::CreateLabel(root, "VeilText", engine::UiPlacement::At({0.5f, 0.5f}, {1200, 140}),
                        "LOADING...", 72, {0.95f, 0.62f, 0.12f, 1.0f});
    return root;
}

} // namespace

sdk::PrimaryAds* AdmobController::Network() {
    if (auto* services = world().GetSystem<sdk::AdServices>())
        return &services->primary();
    reportedNoNetwork_.Error(0, "AdmobController: no ad networks in this world, so no ads "
                                "are shown — add sdk::AdServices to the world at start-up");
    return nullptr;
}

void AdmobController::Awake() {
    // The handlers copy this id and HandOver compares against it, so it has to be stored before
    // any handler is registered.
    mainThread_ = std::this_thread::get_id();
    if (auto* prefs = world().GetSystem<engine::Preferences>()) {
        for (const char* key : kFirstRunKeys)
            if (!prefs->HasKey(key))
                prefs->SetInt(key, 1);
    } else {
        engine::Log::Error("AdmobController: no preferences store; the first-run defaults are "
                           "not written");
    }
    // The first controller to wake takes Instance. A later one marks itself and asks for its own
    // removal; the flag then stops the rest of Awake and all of Start, so it neither builds a
    // second veil nor initialises the network again.
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        duplicate_ = true;
        world().Destroy(&gameObject());
    }
    world().DontDestroyOnLoad(&gameObject());
    if (duplicate_)
        return;
    if (!LoadingPanel)
        LoadingPanel = &BuildVeil(world());
    if (auto* services = world().GetSystem<sdk::AdServices>()) {
        const sdk::BuildIds& ids = services->config().ids;
        // The build's setting overwrites TestMode, while the two unit ids are filled in only when
        // empty, so an id set in the template wins over the configured one.
        TestMode = ids.primaryTestMode;
        if (androidBannerHigh.empty())
            androidBannerHigh = ids.bannerUnitId;
        if (androidInterstitial.empty())
            androidInterstitial = ids.interstitialUnitId;
    }
}

void AdmobController::OnDestroy() {
    // A duplicate is destroyed while another controller holds Instance, so only the holder may
    // clear the handle.
    if (Instance.get() == this)
        Instance.Reset();
}

void AdmobController::Start() {
    if (duplicate_)
        return;
    sdk::PrimaryAds* network = Network();
    if (!network)
        return;
    network->SetIosAppPauseOnBackground(true);
    // Network() returned non-null, so AdServices is present in this world and the pointer needs no
    // check of its own.
    const auto* services = world().GetSystem<sdk::AdServices>();
    sdk::RequestConfiguration configuration;
    configuration.childDirectedTreatment = sdk::ChildDirectedTreatment::Unspecified;
    configuration.testDeviceIds = {"SIMULATOR", services->config().ids.testDeviceId};
    network->SetRequestConfiguration(std::move(configuration));
    engine::Ref<AdmobController> self(this);
    network->Initialize([self, network](const sdk::InitStatus& status) {
        HandleInitCompleteAction(self, network, status);
    });
}

void AdmobController::HandleInitCompleteAction(engine::Ref<AdmobController> self,
                                               sdk::PrimaryAds* network,
                                               const sdk::InitStatus& status) {
    // Possibly on the network's thread: nothing but the hand-over happens here (the handle is
    // only resolved on the main thread).
    network->RunOnMainThread([self, status] {
        // The controller may be gone by the time this work runs; the result is then dropped. The
        // status is captured by value because the work can outlast the callback's reference.
        if (AdmobController* controller = self.get())
            controller->ContinueInit(status);
    });
}

void AdmobController::ContinueInit(const sdk::InitStatus& status) {
    for (const auto& [name, adapter] : status.AdapterMap()) {
        switch (adapter.state) {
        case sdk::AdapterState::NotReady:
            engine::Log::Info("Adapter: " + name + " not ready.");
            break;
        case sdk::AdapterState::Ready:
            // Loading starts again for each ready adapter. With two of them LoadBannerAd runs
            // twice, and the second call destroys the first banner view before it makes its own,
            // so one view remains.
            LoadBannerAd();
            RequestAndLoadInterstitialAd();
            engine::Log::Info("Adapter: " + name + " is initialized.");
            break;
        }
    }
}

// --- banner ---

void AdmobController::CreateBannerView() {
    sdk::PrimaryAds* network = Network();
    if (!network)
        return;
    const auto* services = world().GetSystem<sdk::AdServices>();
    const std::string unitId =
        TestMode ? services->config().ids.testBannerUnitId : androidBannerHigh;
    engine::Log::Info("Creating banner view.");
    // DestroyAd also clears the pointer, so the controller holds at most one banner view. The new
    // one is only created here; LoadBannerAd asks it for an ad once the handlers are attached.
    if (_bannerView)
        DestroyAd();
    const sdk::AdSize size = network->AnchoredAdaptiveBannerSize(sdk::AdSize::kFullWidth);
    _bannerView = network->CreateBanner(unitId, size, sdk::AdPosition::Top);
    ListenToAdEvents();
    engine::Log::Info("Banner view created.");
}

void AdmobController::ListenToAdEvents() {
    if (!_bannerView)
        return;
    sdk::PrimaryAds* network = Network();
    const std::thread::id mainThread = mainThread_;
    // The banner holds these handlers, so a shared pointer captured in them would keep the banner
    // alive through itself. If the banner is gone when the work runs, the log line simply ends
    // with an empty response.
    std::weak_ptr<sdk::Banner> banner = _bannerView;
    _bannerView->loaded.Add([network, mainThread, banner] {
        HandOver(network, mainThread, [banner] {
            auto view = banner.lock();
            engine::Log::Info("Banner view loaded an ad with response : " +
                              TextOf(view ? view->responseInfo() : nullptr));
        });
    });
    _bannerView->clicked.Add([network, mainThread] {
        HandOver(network, mainThread, [] { engine::Log::Info("Banner view was clicked."); });
    });
    _bannerView->loadFailed.Add([network, mainThread](const sdk::AdError& error) {
        HandOver(network, mainThread, [error] {
            engine::Log::Error("Banner view failed to load an ad with error : " + TextOf(&error));
        });
    });
}

void AdmobController::LoadBannerAd() {
    CreateBannerView();
    if (!_bannerView)
        return;
    const sdk::AdRequest request;
    engine::Log::Info("Loading banner ad.");
    _bannerView->Load(request);
}

void AdmobController::ShowAd() {
    if (!_bannerView)
        return;
    engine::Log::Info("Showing banner view.");
    _bannerView->Show();
}

void AdmobController::HideBanner() {
    if (!_bannerView)
        return;
    engine::Log::Info("Hiding banner view.");
    _bannerView->Hide();
}

void AdmobController::DestroyAd() {
    if (!_bannerView)
        return;
    engine::Log::Info("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
}

void AdmobController::LogResponseInfo() {
    if (_bannerView && _bannerView->responseInfo())
        engine::Log::Info(_bannerView->responseInfo()->ToString());
}

// --- interstitial ---

void AdmobController::RequestAndLoadInterstitialAd() {
    sdk::PrimaryAds* network = Network();
    if (!network)
        return;
    const auto* services = world().GetSystem<sdk::AdServices>();
    const std::string unitId =
        TestMode ? services->config().ids.testInterstitialUnitId : androidInterstitial;
    if (interstitialAd)
        interstitialAd->Destroy();
    const sdk::AdRequest request;
    engine::Ref<AdmobController> self(this);
    const std::thread::id mainThread = mainThread_;
    network->LoadInterstitial(unitId, request,
                              [self, network, mainThread](std::shared_ptr<sdk::Interstitial> ad,
                                                          const sdk::AdError* error) {
                                  // The work may run after the callback has returned, so it
                                  // carries a copy of the error instead of the pointer; an empty
                                  // optional stands for no error.
                                  std::optional<sdk::AdError> kept;
                                  if (error)
                                      kept = *error;
                                  HandOver(network, mainThread, [self, ad, kept] {
                                      if (AdmobController* controller = self.get())
                                          controller->OnInterstitialLoaded(ad,
                                                                           kept ? &*kept : nullptr);
                                  });
                              });
}

void AdmobController::OnInterstitialLoaded(std::shared_ptr<sdk::Interstitial> ad,
                                           const sdk::AdError* error) {
    // A missing ad counts as a failure even without an error. The stored pointer stays as it was,
    // and no new load is requested here.
    if (!ad || error) {
        engine::Log::Error("interstitial ad failed to load an ad with error : " + TextOf(error));
        return;
    }
    engine::Log::Info("Interstitial ad loaded with response : " + TextOf(ad->responseInfo()));
    interstitialAd = ad;
    // Each loaded ad gets its handlers once, here. A second registration would make a single close
    // request the next load twice.
    RegisterEventHandlers(ad);
}

void AdmobController::RegisterEventHandlers(const std::shared_ptr<sdk::Interstitial>& ad) {
    sdk::PrimaryAds* network = Network();
    const std::thread::id mainThread = mainThread_;
    engine::Ref<AdmobController> self(this);
    ad->paid.Add([network, mainThread](const sdk::AdValue& value) {
        HandOver(network, mainThread, [value] {
            // The amount is logged as it arrives, without conversion: 12500 with "USD" gives
            // "Interstitial ad paid 12500 USD."
            engine::Log::Info(fmt::format("Interstitial ad paid {0} {1}.", value.valueMicros,
                                          value.currencyCode));
        });
    });
    ad->impression.Add([network, mainThread] {
        HandOver(network, mainThread,
                 [] { engine::Log::Info("Interstitial ad recorded an impression."); });
    });
    ad->clicked.Add([network, mainThread] {
        HandOver(network, mainThread, [] { engine::Log::Info("Interstitial ad was clicked."); });
    });
    ad->opened.Add([network, mainThread, self] {
        HandOver(network, mainThread, [self] {
            // The request is still open at this point: only the veil goes, and resume_ waits for
            // the closed event.
            if (AdmobController* controller = self.get())
                controller->LowerVeil();
            engine::Log::Info("Interstitial ad full screen content opened.");
        });
    });
    ad->closed.Add([network, mainThread, self] {
        HandOver(network, mainThread, [self] {
            AdmobController* controller = self.get();
            if (!controller)
                return;
            // The close is noted before Resume, so resumed code that asks InterstitialClock
            // already sees it. The next load is requested last.
            InterstitialClock::NoteClosed(controller->world());
            controller->Resume();
            engine::Log::Info("HandleInterstitialClosed event received");
            controller->RequestAndLoadInterstitialAd();
        });
    });
    ad->openFailed.Add([network, mainThread, self](const sdk::AdError& error) {
        HandOver(network, mainThread, [self, error] {
            engine::Log::Error("Interstitial ad failed to open full screen content with error : " +
                               TextOf(&error));
            if (AdmobController* controller = self.get())
                controller->LowerVeilAndResume();
        });
    });
}

bool AdmobController::IsIntLoaded() const {
    // Holding a pointer is not enough: RequestAndLoadInterstitialAd and DestroyInterstitialAd
    // destroy the ad without clearing interstitialAd, so CanShow has to be asked as well.
    return interstitialAd && interstitialAd->CanShow();
}

void AdmobController::DestroyInterstitialAd() {
    if (interstitialAd)
        interstitialAd->Destroy();
}

// --- the request ---

void AdmobController::ShowInterstitialAd(int index, std::function<void()> resume) {
    // A new request replaces what an earlier one stored: after index 1 with a callback, a request
    // with index 2 leaves resume_ empty, and the first callback is not run.
    IntcallBackIndex = index;
    // Only a category request (index 1) resumes anything; held until the request ends.
    resume_ = index == 1 ? std::move(resume) : nullptr;
    if (engine::SceneObject* veil = LoadingPanel.get())
        veil->SetActive(true);
    else
        engine::Log::Error("AdmobController: LoadingPanel is not set on \"{}\"; the interstitial "
                           "shows without a veil",
                           gameObject().name());
    // The string must match the name given in Register, where showAd (this attempt) and ShowAd
    // (the banner) differ only in case.
    Invoke("showAd", kVeilDelay);
}

bool AdmobController::PlayerBusy() {
    if (ButtonHandler::TriggerHeld(world()) || ShotReplay::Busy(world()))
        return true;
    for (Reload* reload : world().FindObjectsOfType<Reload>())
        if (reload->running())
            return true;
    return false;
}

void AdmobController::showAd() {
    // An ad never cuts into a held trigger, a staged reload or a shot's replay: the attempt
    // waits for them.
    if (PlayerBusy()) {
        // Retries have no upper limit, and the veil stays up meanwhile. If the trigger is let go
        // 1.25 s after the request, the attempts at about 1.0, 1.1 and 1.2 s are put off and the
        // one at about 1.3 s goes ahead.
        Invoke("showAd", kBusyRetry);
        return;
    }
    if (IsIntLoaded()) {
        interstitialAd->Show();
        return;
    }
    Palo_AdsManager* secondary = Palo_AdsManager::Instance.get();
    if (secondary && secondary->interstitialAdLoaded) {
        // A secondary ad resumes nothing once it shows (the list stays for the player to choose
        // again); the request stays pending until then, in case the show fails.
        secondary->ShowInterstitialAd();
        // A primary ad is replaced from its closed handler. This path shows no primary ad, so the
        // next one is requested here instead.
        RequestAndLoadInterstitialAd();
        return;
    }
    engine::Log::Info("AdmobController: no interstitial ready at the show attempt; the veil comes "
                      "down");
    LowerVeilAndResume();
}

void AdmobController::LowerVeil() {
    if (engine::SceneObject* veil = LoadingPanel.get())
        veil->SetActive(false);
}

void AdmobController::OnSecondaryShowStart() {
    LowerVeil();
    // The callback is dropped, not run. A LowerVeilAndResume that comes later for the same request
    // lowers the veil and resumes nothing.
    resume_ = nullptr;
}

void AdmobController::LowerVeilAndResume() {
    LowerVeil();
    Resume();
}

// With resume_ empty this does nothing, so each way a request can end may call it, and a stored
// callback runs at most once.
void AdmobController::Resume() {
    // Taken out first: the resume may request again.
    if (std::function<void()> run = std::exchange(resume_, nullptr))
        run();
}

void AdmobController::Register(engine::TypeRegistry& registry) {
    // The cast below picks the one-argument ShowInterstitialAd, since the name alone is ambiguous
    // between the two overloads.
    registry.Component<AdmobController>("AdmobController")
        .Field("TestMode", &AdmobController::TestMode)
        .Field("androidBannerHigh", &AdmobController::androidBannerHigh)
        .Field("androidInterstitial", &AdmobController::androidInterstitial)
        .Field("IntcallBackIndex", &AdmobController::IntcallBackIndex)
        .Field("LoadingPanel", &AdmobController::LoadingPanel)
        .Method("showAd", &AdmobController::showAd)
        .Method("ShowInterstitialAd",
                static_cast<void (AdmobController::*)(int)>(&AdmobController::ShowInterstitialAd))
        .Method("RequestAndLoadInterstitialAd", &AdmobController::RequestAndLoadInterstitialAd)
        .Method("DestroyInterstitialAd", &AdmobController::DestroyInterstitialAd)
        .Method("CreateBannerView", &AdmobController::CreateBannerView)
        .Method("LoadBannerAd", &AdmobController::LoadBannerAd)
        .Method("ShowAd", &AdmobController::ShowAd)
        .Method("HideBanner", &AdmobController::HideBanner)
        .Method("DestroyAd", &AdmobController::DestroyAd)
        .Method("LogResponseInfo", &AdmobController::LogResponseInfo);
}

} // namespace game
