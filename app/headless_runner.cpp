// Headless run: see headless_runner.h.
#include "app/headless_runner.h"

#include "engine/scene/world_setup.h"
#include "game/game_types.h"
#include "sdk/consent/consent_module.h"

#include "app/ad_setup.h"
#include "app/content_dir.h"
#include "app/start_scene.h"
#include "app/stop_signal.h"
#include "app/summary_line.h"
#include "app/user_folder.h"
#include "engine/automation/script_player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/state_dump.h"
#include "engine/sequence/sequence_scheduler.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace app {

namespace {

// The frame-order systems, added in the order the world calls them: input first, so every
// later OnInput (the UI's hit testing) sees this frame's events.
void AddSystems(engine::World& world, const Options& options, const std::string& contentDir,
                const std::string& assetsDir, const std::string& prefsDir) {
    engine::AddStandardSystems(
        world,
        engine::WorldSetup::ForContent(contentDir, AssetFolders(contentDir, assetsDir), prefsDir));
    sdk::ConsentModule::AddTo(world, contentDir + "/config/consent.json");
    // The offline state is settled here, before the start scene loads, so that the scene's first
    // ad load already meets it.
    AddAdNetworks(world, options, contentDir);
}

// Headless runs keep their preferences in a fresh folder of their own, so that a run neither
// reads nor changes the player's and two runs with one seed play alike.
std::string HeadlessPrefsDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The process id keeps runs going on at the same time apart: process 4242 gets
    // gunstand-headless-4242 in the temporary folder.
    const fs::path dir =
        fs::temp_directory_path(ec) / ("gunstand-headless-" + std::to_string(::getpid()));
    // Process ids come round again, so a folder left by a run that never reached its clean-up is
    // removed first. Only the path is returned; the folder is not created here.
    fs::remove_all(dir, ec);
    return dir.string();
}

// The game asked to quit (PlatformServices::Quit).
bool QuitRequested(engine::World& world) {
    // A world without platform services cannot ask to quit; its run ends by --frames or by the
    // script.
    const auto* platform = world.GetSystem<engine::PlatformServices>();
    return platform && platform->quitRequested();
}

// Why the frame loop ended before the script did; empty when it did not end early.
std::string EndedBy(const Options& options, engine::World& world, std::int64_t frames) {
    if (StopSignal::Received())
        return std::string("stopped by ") + StopSignal::ReceivedName();
    if (QuitRequested(world))
        return "quit by the game";
    if (options.frames && frames >= *options.frames)
        return "stopped by --frames";
    return std::string();
}

const char* Describe(engine::ScriptPlayer::Status status) {
    switch (status) {
    case engine::ScriptPlayer::Status::Running:
        return "stopped";
    case engine::ScriptPlayer::Status::Finished:
        return "played to its end";
    case engine::ScriptPlayer::Status::Quit:
        return "quit";
    case engine::ScriptPlayer::Status::Failed:
        return "failed";
    }
    return "?";
}

// Declared ahead so that RunHeadless can call it; the definition below is in the same unnamed
// namespace.
int RunWorld(const Options& options, const std::string& contentDir, const std::string& assetsDir,
             const std::string& prefsDir);

} // namespace

int RunHeadless(const Options& options, const std::string& executablePath) {
    const std::string contentDir = PrepareRun(options, executablePath);
    if (contentDir.empty())
        return kExitStartFailed;

    // The log file and crash reports go to the player's folder; the preferences do not.
    const UserFiles userFiles = StartUserFiles(FindUserFolders(options, CompanyName(contentDir)));
    const std::string prefsDir = HeadlessPrefsDir();
    const std::string assetsDir = FindAssetsDir(options.assetsDir, executablePath);
    int status = 0;
    {
        const StopSignal stop;
        status = RunWorld(options, contentDir, assetsDir, prefsDir);
    }
    std::error_code ec;
    std::filesystem::remove_all(prefsDir, ec);
    return status;
}

namespace {

int RunWorld(const Options& options, const std::string& contentDir, const std::string& assetsDir,
             const std::string& prefsDir) {
    engine::World world;
    engine::CurrentWorldScope current(world);
    world.screen().width = options.width;
    world.screen().height = options.height;
    if (options.seed)
        world.random().Seed(*options.seed);
    AddSystems(world, options, contentDir, assetsDir, prefsDir);
    if (auto* platform = world.GetSystem<engine::PlatformServices>())
        platform->SimulateSafeArea(options.safeArea);

    std::string scene;
    std::optional<engine::ScriptPlayer> player;
    if (const int started = StartSceneAndScript(world, options, contentDir, scene, player))
        return started;
    engine::WorldScriptDriver driver(world, options.screenshotDir);

    if (!options.frames && !player)
        engine::Log::Info("gunstand: no --frames and no --script: running until the game quits");

    std::int64_t frames = 0;
    int status = kExitOk;
    if (options.seed)
        engine::Log::Info("gunstand: random seed {}", *options.seed);
    while (!options.frames || frames < *options.frames) {
        if (StopSignal::Received())
            break;
        if (!ScriptLetsFrameRun(player, world, driver, options, status))
            break;
        // Clamped as the window loop clamps its frames, so a long --dt runs the same game.
        world.Step(std::min(options.dt, world.time().maximumDeltaTime));
        ++frames;
        if (QuitRequested(world))
            break;
    }

    if (!options.dump.empty() && !engine::WriteStateDump(world, options.dump) && status == kExitOk)
        status = kExitStartFailed;

    // The summary says why the run ended: its script's end, a quit, --frames or a signal.
    const std::string ended = EndedBy(options, world, frames);
    std::string script = "no script";
    if (player) {
        const bool running = player->status() == engine::ScriptPlayer::Status::Running;
        script = "script " + player->sourceName() + " " +
                 (running && !ended.empty() ? ended : std::string(Describe(player->status())));
        if (running)
            script += " at line " + std::to_string(player->line());
    } else if (!ended.empty()) {
        script += ", " + ended;
    }
    if (const int signal = StopSignal::Received(); signal && status == kExitOk)
        status = 128 + signal; // as a shell reports a run its signal ended
    PrintSummary(
        options,
        fmt::format("gunstand: scene {}, {} frames, {:.3f} s of game time, {} objects; {}{}",
                    EndingScene(world, scene), frames, world.time().time, world.objectCount(),
                    script,
                    options.dump.empty() ? std::string() : "; state dump in " + options.dump));
    return status;
}

} // namespace

} // namespace app
