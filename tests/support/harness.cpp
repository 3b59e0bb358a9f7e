// Harness: see harness.h. Input goes through the script player so that tests and scripted runs
// share one path (control lookup, hit testing, frame timing).
#include "tests/support/harness.h"

#include "engine/core/world.h"
#include "engine/scene/startup_load.h"
#include "engine/scene/world_setup.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/state_dump.h"

#include "engine/physics/physics_world.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/sequence/sequence_scheduler.h"
#include "engine/ui/ui_system.h"
#include "sdk/ad_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace engine::test {

namespace {

// Builds a world for a test, drives it frame by frame and tears it down. The input methods each
// format one script line for Play, which steps the world until that script ends, so a call returns
// with its frames already run. Step, Advance, StepUntil and Play all step by dt_, while log_
// collects what is logged during the harness's life. The constructor's order matters: types are
// registered, statics reset, the setup completed, and only then are the systems added.
std::shared_ptr<MemorySink> AttachedSink() {
    auto sink = std::make_shared<MemorySink>();
    Log::AddSink(sink);
    return sink;
}

} // namespace

namespace {

// Loading starts from the defaults, so a failed load still yields a config. Failures go to the log
// as errors, where a test that counts errors notices them.
sdk::AdsConfig ShippedAdsConfig() {
    sdk::AdsConfig config = sdk::AdsConfig::Defaults();
    std::string error;
    std::vector<std::string> keyErrors;
    if (!sdk::LoadAdsConfig(GUNSTAND_SOURCE_DIR "/content/config/ads.json", {}, config, error,
                            &keyErrors))
        Log::Error("harness: {}", error);
    for (const std::string& line : keyErrors)
        Log::Error("harness: {}", line);
    return config;
}

} // namespace

Harness::Harness(Systems systems)
    : log_(AttachedSink()), world_(std::make_unique<World>()),
      current_(std::make_unique<CurrentWorldScope>(*world_)), driver_(*world_) {
    RegisterEngineTypes();
    // Clears static state left by an earlier harness in the same process. It follows registration
    // because it works through the registered types.
    TypeRegistry::Instance().ResetStatics();
    if (systems == Systems::None)
        return;

    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    std::error_code ec;
    // The process id separates test programs running side by side, the counter harnesses within
    // one: process 4242 gets gunstand-harness-4242-0, then -1. Process ids are reused, so a
    // leftover folder is removed before use.
    prefsDir_ = (fs::temp_directory_path(ec) /
                 fmt::format("gunstand-harness-{}-{}", ::getpid(), counter.fetch_add(1)))
                    .string();
    fs::remove_all(prefsDir_, ec);

    // Content first, then the sprites and sounds the build generates.
    WorldSetup setup = WorldSetup::ForContent(
        GUNSTAND_SOURCE_DIR "/content",
        {GUNSTAND_SOURCE_DIR "/content", GUNSTAND_BINARY_DIR "/assets"}, prefsDir_);
    // The shipped templates are made of the game's components: a world with only the engine's
    // types (the engine tests) would report each of them as an unknown type.
    if (!TypeRegistry::Instance().Find("Player"))
        setup.templateFolders.clear();
    // This must come before AddStandardSystems, which takes the setup by move.
    if (systems == Systems::StandardReadAhead) {
        StartupLoad ahead(setup, "Splash");
        ahead.TakeInto(setup);
    }
    AddStandardSystems(*world_, std::move(setup));
    // The game's worlds run with the shipped ad networks, as the app's do.
    if (TypeRegistry::Instance().Find("AdmobController"))
        world_->AddSystem<sdk::AdServices>(*world_, ShippedAdsConfig());
}

Harness::~Harness() {
    // The world is cleared while the sink is still attached, so what teardown logs is recorded.
    // The preferences folder goes last; its name is empty under Systems::None.
    world_->Clear();
    Log::RemoveSink(log_);
    std::error_code ec;
    if (!prefsDir_.empty())
        std::filesystem::remove_all(prefsDir_, ec);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_->Step(dt_);
}

// Runs whole frames until the time is reached: 0.25 s at a dt_ of 0.1 takes three. The small
// tolerance keeps a rounding shortfall from costing an extra frame.
void Harness::Advance(float seconds) {
    const double until = world_->time().unscaledTime + seconds;
    while (world_->time().unscaledTime + 1e-5 < until)
        world_->Step(dt_);
}

// The limit is 60 seconds of real time, not game time, and the yield lets other threads progress.
// An already true condition costs no frame; done is called once more at the end, so it must bear
// repeated calls.
bool Harness::StepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < until) {
        world_->Step(dt_);
        std::this_thread::yield();
    }
    return done();
}

bool Harness::Play(std::string_view script) {
    ScriptPlayer player;
    if (!player.Load(script, "test"))
        return false;
    // Input is applied before the step, so that same frame sees it. The loop also ends on failure,
    // hence the status check.
    while (player.BeforeFrame(*world_, driver_) == ScriptPlayer::Status::Running)
        world_->Step(dt_);
    return player.status() != ScriptPlayer::Status::Failed;
}

bool Harness::Click(std::string_view name) {
    return Play(fmt::format("click {}", name));
}
bool Harness::Down(std::string_view name) {
    return Play(fmt::format("down {}", name));
}
bool Harness::Up(std::string_view name) {
    return Play(fmt::format("up {}", name));
}
bool Harness::PointerDown(float x, float y) {
    return Play(fmt::format("pointer-down {} {}", x, y));
}
// Scales screen pixels to the 1920×1080 reference: (640, 360) on a 1280×720 screen gives (960,
// 540). Without a UI system the result is (0, 0), not an error.
glm::vec2 Harness::ReferencePointOf(const SceneObject& control) {
    auto* ui = world_->GetSystem<UiSystem>();
    const glm::vec2 c = ui ? ui->ControlCenter(control) : glm::vec2(0.0f);
    const Screen& s = world_->screen();
    return {c.x * 1920.0f / static_cast<float>(std::max(s.width, 1)),
            c.y * 1080.0f / static_cast<float>(std::max(s.height, 1))};
}

bool Harness::PointerUp(float x, float y) {
    return Play(fmt::format("pointer-up {} {}", x, y));
}
bool Harness::Tap(float x, float y) {
    return Play(fmt::format("tap {} {}", x, y));
}
bool Harness::TouchBegin(float x, float y) {
    return Play(fmt::format("touch-begin {} {}", x, y));
}
bool Harness::PointerMove(float x, float y) {
    return Play(fmt::format("pointer-move {} {}", x, y));
}

bool Harness::TouchMove(float x, float y) {
    return Play(fmt::format("touch-move {} {}", x, y));
}
bool Harness::TouchEnd() {
    return Play("touch-end");
}
bool Harness::Key(std::string_view name) {
    return Play(fmt::format("key {}", name));
}
bool Harness::Axis(std::string_view name, float value) {
    return Play(fmt::format("axis {} {}", name, value));
}

bool Harness::LoadScene(std::string_view text, std::string_view name) {
    SceneManager* manager = scenes();
    if (!manager) {
        Log::Error("Harness::LoadScene: this harness has no scene manager");
        return false;
    }
    return manager->LoadFromText(name, text);
}

// Splits at the first slash: "A/B/C" looks for "B/C" under a root "A". If several roots share the
// name, the search goes on until one has the descendant.
SceneObject* Harness::Find(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& root : world_->roots()) {
        if (root->name() != rootName)
            continue;
        if (rest.empty())
            return root.get();
        if (SceneObject* found = root->FindDescendant(rest))
            return found;
    }
    return nullptr;
}

SceneManager* Harness::scenes() {
    return world_->GetSystem<SceneManager>();
}

HeadlessPlatform* Harness::platform() {
    return world_->GetSystem<HeadlessPlatform>();
}

Input* Harness::input() {
    return world_->GetSystem<Input>();
}

Json Harness::Dump() {
    return DumpState(*world_);
}

} // namespace engine::test
