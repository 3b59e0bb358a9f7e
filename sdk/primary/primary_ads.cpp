/*
 * Runs the primary network's loads against its configuration and a seeded random sequence. An
 * interstitial request is counted and logged, waits its latency in the runtime's pending calls,
 * and only then does DecideLoad settle whether it fills. Initialisation has to complete first, or
 * online loads fail as NotInitialized. Fill decisions and interstitial show failures share the
 * sequence, so an extra draw shifts later outcomes.
 */
#include "sdk/primary/primary_ads.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "sdk/runtime/ad_runtime.h"

#include <algorithm>
#include <cmath>

namespace sdk {

PrimaryAds::PrimaryAds(AdRuntime& runtime)
    : runtime_(runtime), sequence_(runtime.config().primary.seed) {}

// Reconfiguring the runtime leaves the sequence where it was; this restarts it, so the same calls
// give the same fills again.
void PrimaryAds::Reseed() {
    sequence_.seed(config().seed);
}

const NetworkConfig& PrimaryAds::config() const {
    return runtime_.config().primary;
}

void PrimaryAds::SetRequestConfiguration(RequestConfiguration configuration) {
    requestConfiguration_ = std::move(configuration);
}

void PrimaryAds::Initialize(std::function<void(const InitStatus&)> done) {
    if (!done)
        return;
    // The status is captured now, so a configuration swapped in during the wait does not change
    // what is reported.
    auto status = std::make_shared<InitStatus>();
    for (const AdapterConfig& a : config().adapters)
        status->adapters.push_back({a.name,
                                    {a.ready ? AdapterState::Ready : AdapterState::NotReady,
                                     a.ready ? "Ready" : "Timed out while starting"}});
    const double latency = initStarted_ ? 0.0 : config().initLatency;
    initStarted_ = true;
    runtime_.calls().After(latency, [this, status, done = std::move(done)] {
        initialized_ = true;
        runtime_.worker().RunAndWait([status, done] { done(*status); });
    });
}

void PrimaryAds::RunOnMainThread(std::function<void()> action) {
    if (action)
        runtime_.mainThread().Post(std::move(action));
}

// A 1080 x 2400 screen gives 1080 / 360 = 3; a 320 x 480 one would give 0.89 and is raised to 1.
float PrimaryAds::Density() const {
    const engine::Screen& s = runtime_.world().screen();
    const int shortSide = std::min(s.width, s.height);
    return std::max(1.0f, static_cast<float>(shortSide) / 360.0f);
}

// At 2400 x 1080 the density is 3, so full width is 800 points and the height 10 % of 360, which
// is 36. At 1080 x 2400, 15 % of 800 is 120, cut to 90. A width of zero or less counts as full
// width.
AdSize PrimaryAds::AnchoredAdaptiveBannerSize(int widthDp) const {
    const engine::Screen& s = runtime_.world().screen();
    const float density = Density();
    const int screenWidthDp = static_cast<int>(std::lround(static_cast<float>(s.width) / density));
    const float heightDp = static_cast<float>(s.height) / density;
    AdSize size;
    size.width = widthDp == AdSize::kFullWidth || widthDp <= 0 ? screenWidthDp : widthDp;
    // Portrait phones get up to 15 % of the height, landscape ones 10 %; never below the
    // smallest banner nor above the largest.
    const float share = s.height > s.width ? 0.15f : 0.10f;
    size.height = std::clamp(static_cast<int>(std::lround(heightDp * share)), 32, 90);
    return size;
}

std::shared_ptr<Banner> PrimaryAds::CreateBanner(std::string unitId, AdSize size,
                                                 AdPosition position) {
    ++bannersCreated_;
    return std::make_shared<Banner>(*this, std::move(unitId), size, position);
}

void PrimaryAds::LogRequest(std::string_view what, const std::string& unitId) {
    engine::Log::Info(fmt::format("sdk: primary {} request for {} ({}{})", what, unitId,
                                  runtime_.Personalised() ? "personalised" : "non-personalised",
                                  runtime_.offline() ? ", offline" : ""));
}

// The offline and initialisation checks return before the draw, so such failures do not advance
// the sequence. Draws lie in [0, 1): a fill rate of 1 always fills, 0 never does. A configured
// kind other than the two named keeps its name but gets code 3.
std::optional<AdError> PrimaryAds::DecideLoad(std::string_view what) {
    if (runtime_.offline())
        return AdError{"NetworkError", 2, fmt::format("no connection for the {} request", what)};
    if (!initialized_)
        return AdError{"NotInitialized", 1, "the network has not finished initialising"};
    const double draw = runtime_.Draw(sequence_);
    if (draw < config().fillRate)
        return std::nullopt;
    const std::string& kind = config().loadError;
    if (kind == "NetworkError")
        return AdError{kind, 2, "the request could not reach the network"};
    if (kind == "Internal")
        return AdError{kind, 0, "the network failed while serving the request"};
    return AdError{kind.empty() ? "NoFill" : kind, 3, fmt::format("no {} to show", what)};
}

void PrimaryAds::SetBannerOnScreen(const std::shared_ptr<Banner>& banner) {
    onScreen_ = banner;
}

// Compares identity first, so a banner that was already replaced cannot take its successor off the
// screen.
void PrimaryAds::ClearBannerOnScreen(const Banner& banner) {
    if (onScreen_.lock().get() == &banner) {
        onScreen_.reset();
        runtime_.presenter().HideBanner();
    }
}

void PrimaryAds::LoadInterstitial(std::string unitId, const AdRequest& /*request*/, LoadDone done) {
    NextLoadTicket();
    LogRequest("interstitial", unitId);
    const double latency =
        runtime_.offline() ? runtime_.config().offlineLatency : config().interstitialLatency;
    const double started = runtime_.calls().now();
    runtime_.calls().After(latency, [this, unitId = std::move(unitId), done = std::move(done),
                                     started] {
        // Decided when the wait ends: going offline meanwhile fails this load, though its latency
        // was chosen at the request.
        std::optional<AdError> error = DecideLoad("interstitial");
        if (error) {
            if (done)
                done(nullptr, &*error);
            return;
        }
        ResponseInfo info{runtime_.NextResponseId(), "HouseAds", runtime_.calls().now() - started,
                          runtime_.Personalised()};
        auto ad =
            std::make_shared<Interstitial>(*this, unitId, std::move(info), runtime_.NextHouseAd());
        if (done)
            done(ad, nullptr);
    });
}

} // namespace sdk
