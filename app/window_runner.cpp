// Window run: see window_runner.h.
#include "app/window_runner.h"

#if defined(GUNSTAND_HAS_WINDOW)

#include "app/ad_setup.h"
#include "app/content_dir.h"
#include "app/crash_notice.h"
#include "app/start_scene.h"
#include "app/summary_line.h"
#include "app/user_folder.h"
#include "app/version.h"
#include "app/window_state.h"
#include "engine/audio/sdl/sdl_mixer_device.h"
#include "engine/automation/script_player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "engine/platform/sdl/sdl_app_lifecycle.h"
#include "engine/platform/sdl/sdl_controller_db.h"
#include "engine/platform/sdl/sdl_file_reader.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/sdl_window_icon.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/glyph_atlas.h"
#include "engine/scene/startup_load.h"
#include "engine/scene/state_dump.h"
#include "engine/scene/world_setup.h"
#include "game/game_types.h"
#include "sdk/consent/consent_module.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <system_error>

namespace app {

namespace {

constexpr double kPacedFrameSeconds = 1.0 / 60.0;
constexpr Uint32 kPausedPollMs = 50;
// The preference holding the player's render scale (docs/render-scale.md).
constexpr std::string_view kRenderScaleKey = "renderScale";

// A throwaway folder, removed when the run ends however it ends (declared before the world, so
// the world's last preference writes land before it goes).
struct RemovedAtExit {
    std::string path;
    ~RemovedAtExit() {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

// The player's setting (a preference; 0 or none: automatic), unless the command line says.
float RenderScaleSetting(engine::World& world, const Options& options) {
    if (options.renderScale)
        return *options.renderScale;
    const auto* prefs = world.GetSystem<engine::Preferences>();
    return prefs ? prefs->GetFloat(kRenderScaleKey, 0.0f) : 0.0f;
}

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

int RunWindow(const Options& options, const std::string& executablePath) {
    // Every file of the game through SDL_RWops, as on a phone, where the assets are packaged.
    engine::InstallFileReader(std::make_shared<engine::sdl::SdlFileReader>());
    const std::string contentDir = PrepareRun(options, executablePath);
    if (contentDir.empty())
        return kExitStartFailed;
    const std::string assetsDir = FindAssetsDir(options.assetsDir, executablePath);
    // The game's own copy of the font, or the system's where the package uses that (the usual
    // font folders are searched after either).
    const std::string fontPath = *SystemFontFile()   ? SystemFontFile()
                                 : assetsDir.empty() ? ""
                                                     : assetsDir + "/Font/DejaVuSans.ttf";
    // The log file first, so that every line of the start reaches it.
    const std::string company = CompanyName(contentDir);
    const UserFiles userFiles = StartUserFiles(FindUserFolders(options, company));
    const UserFolders& folders = userFiles.folders;
    std::string prefsDir = folders.config;
    if (prefsDir.empty()) {
        std::error_code ec;
        prefsDir = (std::filesystem::temp_directory_path(ec) / "gunstand-prefs").string();
    }
    // A scripted run (a demo, a test) neither reads nor changes the player's preferences, as a
    // headless run does not: every run of a script meets the same first-run prompts.
    RemovedAtExit scriptedPrefs;
    if (!options.script.empty()) {
        std::error_code ec;
        prefsDir = (std::filesystem::temp_directory_path(ec) /
                    ("gunstand-scripted-" + std::to_string(::getpid())))
                       .string();
        std::filesystem::remove_all(prefsDir, ec);
        scriptedPrefs.path = prefsDir;
    }

    // A fork in a process while another of its threads holds the allocator's lock can hang the
    // child before it runs its program: SDL's video start may fork (the session bus's
    // launcher), and so may the sound device's open (a sound server started on demand). So the
    // threads below start after the first and have ended before the second begins.
    engine::sdl::SdlWindow window;
    if (!window.StartVideo(AppId()))
        return kExitStartFailed;

    // While the window opens (libGL and the driver load, ~50 ms) other threads do the first
    // frame's work that needs no window: the templates, the first scene's images and sounds,
    // and the font's glyphs (docs/start-up.md). The types are registered (PrepareRun) before.
    engine::WorldSetup setup =
        engine::WorldSetup::ForContent(contentDir, AssetFolders(contentDir, assetsDir), prefsDir);
    engine::StartupLoad startup(setup, StartSceneName(options, contentDir));
    std::future<engine::gl::GlyphAtlas> font = std::async(std::launch::async, [fontPath] {
        engine::gl::GlyphAtlas atlas;
        atlas.Open(fontPath);
        // SDL_ttf reports an empty glyph (a space) through SDL's error, kept per thread; a
        // thread SDL did not start frees it only when told.
        SDL_TLSCleanup();
        return atlas;
    });

    engine::sdl::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.preferGles = options.gles;
    // The window opens where the player left it; --size still sets the size. A scripted run
    // opens what it asks for and leaves the file alone.
    const std::string windowStatePath =
        options.script.empty() && !folders.state.empty() ? folders.state + "/window.json" : "";
    if (WindowState last; !windowStatePath.empty() && ReadWindowState(windowStatePath, last)) {
        windowOptions.positioned = true;
        windowOptions.x = last.x;
        windowOptions.y = last.y;
        if (!options.sizeGiven) {
            windowOptions.width = last.width;
            windowOptions.height = last.height;
        }
        windowOptions.fullscreen = options.fullscreen || last.fullscreen;
    }
    if (!window.Open(windowOptions))
        return kExitStartFailed;
    startup.TakeInto(setup);
    std::optional<engine::gl::GlyphAtlas> fontAhead;
    try {
        fontAhead = font.get();
    } catch (const std::exception& e) {
        engine::Log::Warning("gunstand: the font was not read ahead ({}); reading it now",
                             e.what());
    }
    // The driver's probe runs beside the first frames, which play on the silent device.
    engine::PendingAudioDevice audioDevice = engine::sdl::SdlMixerDevice::OpenInBackground();
    if (!assetsDir.empty())
        engine::sdl::SetWindowIconFromPng(window.handle(), assetsDir + "/Icon/Gunstand64.png");

    engine::World world;
    engine::CurrentWorldScope current(world);
    world.screen().width = window.drawableWidth();
    world.screen().height = window.drawableHeight();
    if (options.seed)
        world.random().Seed(*options.seed);

    setup.addPlatform = [&](engine::World& w) {
        auto& platform =
            w.AddSystemAs<engine::PlatformServices, engine::sdl::SdlPlatform>(w, &window);
        platform.SetCompanyName(company);
        platform.SetDataPath(contentDir);
        // The game's own files (the developer's screenshots) go with the player's data; a
        // scripted run's to its throwaway folder.
        platform.SetPersistentDataPath(
            options.script.empty() && !folders.data.empty() ? folders.data : prefsDir);
        platform.SimulateSafeArea(options.safeArea);
    };
    setup.pendingAudioDevice = std::move(audioDevice);
    setup.waitForAllowedLoads = false;
    engine::AddStandardSystems(world, std::move(setup));
    sdk::ConsentModule::AddTo(world, contentDir + "/config/consent.json");
    AddAdNetworks(world, options, contentDir);
    // Last, so it draws after audio and everything else of the frame.
    auto& renderer = world.AddSystemAs<engine::Renderer, engine::gl::GlRenderer>(
        window.isGles() ? engine::gl::GlDialect::Es30 : engine::gl::GlDialect::Core33, 4);
    renderer.SetFontPath(fontPath);
    if (fontAhead)
        renderer.SetFontAtlas(std::move(*fontAhead));
    if (!renderer.Init())
        return kExitStartFailed;
    renderer.SetRenderScale(RenderScaleSetting(world, options));

    // Pads SDL does not know: the player's own mapping file, then the game's.
    engine::sdl::AddControllerMappings(
        {folders.config + "/gamecontrollerdb.txt", contentDir + "/config/gamecontrollerdb.txt"});
    engine::sdl::SdlAppLifecycle lifecycle(
        world, &renderer, folders.data.empty() ? "screenshots" : folders.data + "/screenshots");

    std::string scene;
    std::optional<engine::ScriptPlayer> player;
    if (const int started = StartSceneAndScript(world, options, contentDir, scene, player))
        return started;
    lifecycle.SetAlwaysKeepPlaying(player.has_value());
    if (!userFiles.untoldCrash.empty())
        ShowCrashNotice(world, userFiles.untoldCrash);
    engine::WorldScriptDriver driver(world, options.screenshotDir);
    auto* input = world.GetSystem<engine::Input>();
    auto* platform = world.GetSystem<engine::PlatformServices>();

    std::int64_t frames = 0;
    int status = kExitOk;
    double last = Now();
    double dt = 1.0 / 60.0;
    while (!options.frames || frames < *options.frames) {
        if (!window.PumpEvents(world, input))
            platform->Quit();
        if (platform->quitRequested())
            break;
        lifecycle.Apply();
        if (lifecycle.paused()) {
            // Nothing moves and nothing is drawn; the time away is no frame time.
            SDL_Delay(kPausedPollMs);
            last = Now();
            dt = 1.0 / 60.0;
            continue;
        }
        // The frame's own time, from here to the end of its swap (the pacing below left out).
        const double workStart = Now();
        if (!ScriptLetsFrameRun(player, world, driver, options, status))
            break;
        renderer.SetDrawableSize(window.drawableWidth(), window.drawableHeight());
        lifecycle.Step(
            static_cast<float>(std::min(dt, static_cast<double>(world.time().maximumDeltaTime))));
        window.Swap();
        renderer.ReportFrameTime(Now() - workStart);
        ++frames;
        if (platform->quitRequested())
            break;
        // Without vsync (Xvfb, some drivers) pace to 60 frames a second rather than spin.
        double now = Now();
        if (!window.vsync() && now - last < kPacedFrameSeconds) {
            SDL_Delay(static_cast<Uint32>((kPacedFrameSeconds - (now - last)) * 1000.0));
            now = Now();
        }
        dt = now - last;
        last = now;
    }
    // A shot asked for on the last frame (a script's closing shot) has no drawn frame to wait for.
    renderer.FinishCaptures();

    if (!windowStatePath.empty()) {
        const SDL_Rect bounds = window.windowedBounds();
        WriteWindowState(windowStatePath,
                         {bounds.x, bounds.y, bounds.w, bounds.h, window.fullScreen()});
    }
    if (!options.dump.empty() && !engine::WriteStateDump(world, options.dump) && status == kExitOk)
        status = kExitStartFailed;
    PrintSummary(
        options,
        fmt::format("gunstand: scene {}, {} frames in a window, {:.3f} s of game time{}{}",
                    EndingScene(world, scene), frames, world.time().time,
                    options.screenshotDir.empty() ? std::string()
                                                  : "; screenshots in " + options.screenshotDir,
                    options.dump.empty() ? std::string() : "; state dump in " + options.dump));
    return status;
}

} // namespace app

#endif // GUNSTAND_HAS_WINDOW
