// The app's lifecycle and desktop habits in a real window (Xvfb) with the SDL mixer on the dummy
// driver, driven by pushing SDL events as the system would send them: background and foreground,
// focus and minimising (and the setting that keeps playing), low memory, a GL device reset, the
// sound output removed and added, F11 / Alt+Enter and F12.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl/sdl_mixer_device.h"
#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/platform/headless_platform.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/platform/sdl/sdl_app_lifecycle.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "game/game_types.h"
#include "tests/content/gameplay_content.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// SDL_PushEvent wants a non-const pointer, so a local copy lets callers pass temporaries. It
// returns 1 only when the event was queued; 0 means a filter dropped it and a negative value means
// an error. A failed ASSERT here leaves only this helper, and the calling test runs on.
void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}
SDL_Event Of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
// Fills in the scancode and the modifiers but not keysym.sym, so it suits only code that matches
// keys by scancode. A non-zero `repeat` marks the events a held key generates.
SDL_Event Key(SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}
// SDL reports playback and recording devices with the same event types; `iscapture` alone tells
// them apart. The device id is not filled in.
SDL_Event Audio(Uint32 type, bool capture = false) {
    SDL_Event e{};
    e.type = type;
    e.adevice.iscapture = capture ? 1 : 0;
    return e;
}

// Not a GameFixture: the window (and its GL context) must outlive the world's renderer.
class AppLifecycleTest : public ::testing::Test {
protected:
    // Runs once, before the first test. SDL reads these variables when its video and audio start,
    // so they must be set before SetUp opens the window and the mixer. The last argument
    // overwrites values already in the environment.
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // The process id in the directory's name keeps test processes running side by side apart. The
    // directory is only named here, not created.
    AppLifecycleTest() {
        game::RegisterGameTypes();
        harness_ = std::make_unique<test::Harness>();
        shots_ = fs::temp_directory_path() / ("gunstand-lifecycle-" + std::to_string(::getpid()));
    }
    // The SDL queue is global to the process, so events a test left unread would reach the next
    // one. remove_all accepts a directory that was never created.
    ~AppLifecycleTest() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        fs::remove_all(shots_);
    }
    // The order matters: the window brings the GL context the renderer's Init needs, and the
    // lifecycle comes last because it is handed the world and the finished renderer. This work
    // sits here and not in the constructor because ASSERT macros return from the function, which a
    // constructor does not allow.
    void SetUp() override {
        sdl::WindowOptions options;
        options.width = 320;
        options.height = 180;
        ASSERT_TRUE(window_.Open(options)) << "no window: is there an X display?";
        World& w = harness_->world();
        // Uses the size the window really got in pixels, which can differ from the 320x180 asked
        // for.
        w.screen() = Screen{window_.drawableWidth(), window_.drawableHeight()};
        auto mixer = sdl::SdlMixerDevice::Open();
        ASSERT_NE(mixer, nullptr) << "the dummy sound driver did not open";
        // Taken before the move below hands the device to the audio system; afterwards `mixer` is
        // empty.
        mixer_ = mixer.get();
        w.AddSystem<AudioSystem>(std::move(mixer));
        // Registered under the Renderer type, while the returned reference keeps the GL type whose
        // texture and reload counters the tests read.
        renderer_ = &w.AddSystemAs<Renderer, gl::GlRenderer>(
            window_.isGles() ? gl::GlDialect::Es30 : gl::GlDialect::Core33, 4);
        ASSERT_TRUE(renderer_->Init());
        renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // what opening the window queued
        lifecycle_ = std::make_unique<sdl::SdlAppLifecycle>(w, renderer_, shots_.string());
    }
    // Apply comes first, so an event pushed before a call already decides whether that same frame
    // steps the world. Returns false when the world was held.
    World& world() { return harness_->world(); }
    // One frame of the run's loop: the events, then the world unless paused.
    bool Frame() {
        lifecycle_->Apply();
        return lifecycle_->Step(1.0f / 60.0f);
    }

    // Members are destroyed from the last to the first: the lifecycle goes before the world and
    // renderer it was given, and the window with its GL context goes last. Moving these
    // declarations breaks that order.
    sdl::SdlWindow window_;
    std::unique_ptr<test::Harness> harness_;
    // This pointer and `renderer_` are borrowed: the world's systems own both objects, so neither
    // may be used once the harness is gone.
    sdl::SdlMixerDevice* mixer_ = nullptr;
    gl::GlRenderer* renderer_ = nullptr;
    fs::path shots_;
    std::unique_ptr<sdl::SdlAppLifecycle> lifecycle_;
};

TEST_F(AppLifecycleTest, BackgroundPausesTheClockAndTheMixerAndSavesUntilTheForeground) {
    ASSERT_TRUE(Frame());
    // A looping voice, so that the mixer has a channel to hold.
    auto clip = world().GetSystem<Resources>()->Load<AudioClip>("Sound/Minigun_SpinLoop");
    ASSERT_NE(clip, nullptr);
    mixer_->Play(0, clip, true, 0.5f, 1.0f, 0.0);
    Push(Of(SDL_APP_WILLENTERBACKGROUND));
    // The event is queued but not yet applied, so this is still the time of the last running
    // frame.
    const double before = world().time().time;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Frame()) << "the world stepped in the background";
    EXPECT_TRUE(lifecycle_->paused());
    EXPECT_DOUBLE_EQ(world().time().time, before);
    EXPECT_TRUE(mixer_->allPaused());
    // Asks SDL_mixer itself, so the device's own flag is checked against the real channel.
    EXPECT_EQ(Mix_Paused(0), 1) << "the playing channel does not hold";
    EXPECT_TRUE(harness_->log().ContainsPart("going to the background: preferences saved"));

    Push(Of(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(lifecycle_->paused());
    EXPECT_GT(world().time().time, before);
    EXPECT_FALSE(mixer_->allPaused());
    EXPECT_EQ(Mix_Paused(0), 0);
    // Mix_Paused also gives 0 for a channel that has stopped, so only this check shows that the
    // loop survived.
    EXPECT_TRUE(mixer_->IsPlaying(0)) << "the loop did not resume";
}

TEST_F(AppLifecycleTest, FocusAndMinimisingPauseUnlessTheSettingKeepsPlaying) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        int keepPlaying; // the preference's value
        bool paused;
    };
    // Focus and minimising are separate causes of a pause. In "restored but unfocused" the restore
    // ends only the minimising, the focus is still lost, and the world stays paused. The setting
    // lifts both causes but not the background, as the last case shows.
    const Case cases[] = {
        {"focus lost", {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, 0, true},
        {"focus back",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         0,
         false},
        {"minimised", {Window(SDL_WINDOWEVENT_MINIMIZED)}, 0, true},
        {"restored",
         {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
         0,
         false},
        {"restored but unfocused",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
          Window(SDL_WINDOWEVENT_RESTORED)},
         0,
         true},
        {"focus lost, keep playing", {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, 1, false},
        {"minimised, keep playing", {Window(SDL_WINDOWEVENT_MINIMIZED)}, 1, false},
        {"background, keep playing", {Of(SDL_APP_WILLENTERBACKGROUND)}, 1, true},
    };
    auto* prefs = world().GetSystem<Preferences>();
    ASSERT_NE(prefs, nullptr);
    for (const Case& c : cases) {
        // A fresh lifecycle per case: each starts focused and in the foreground.
        lifecycle_ = std::make_unique<sdl::SdlAppLifecycle>(world(), renderer_, shots_.string());
        // The mixer is shared by the cases, and one that ended paused would otherwise leave it
        // held for the next.
        mixer_->SetAllPaused(false);
        prefs->SetInt(sdl::SdlAppLifecycle::kKeepPlayingKey, c.keepPlaying);
        for (const SDL_Event& e : c.events)
            Push(e);
        const double before = world().time().time;
        Frame();
        EXPECT_EQ(lifecycle_->paused(), c.paused) << c.name;
        EXPECT_EQ(mixer_->allPaused(), c.paused) << c.name;
        // Checks both directions: the clock must move when the case runs and stand still when it
        // pauses.
        EXPECT_EQ(world().time().time > before, !c.paused) << c.name;
        // Drops whatever the real window queued meanwhile, so the next case sees only its own
        // events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

TEST_F(AppLifecycleTest, LowMemoryDropsOnlyTheUnusedResources) {
    auto* resources = world().GetSystem<Resources>();
    ASSERT_NE(resources, nullptr);
    // Keeping this pointer is what makes the sprite count as in use.
    std::shared_ptr<const Sprite> held = resources->Load<Sprite>("Texture/FireButtonOn");
    ASSERT_NE(held, nullptr);
    // The returned pointer dies with this statement, leaving the cache as the only holder: this is
    // the one resource that may be dropped, hence `before - 1` below.
    ASSERT_NE(resources->Load<Sprite>("Texture/FireButtonOff"), nullptr);
    resources->Add("Generated/Square",
                   Sprite::Solid(4, 4, Color{1.0f, 0.0f, 0.0f, 1.0f}, "Generated/Square"));
    const std::size_t before = resources->cachedCount();
    Push(Of(SDL_APP_LOWMEMORY));
    Frame();
    EXPECT_EQ(resources->cachedCount(), before - 1);
    // Compares pointers: a sprite dropped and read again from its file would be a different object
    // from `held`.
    EXPECT_EQ(resources->Load<Sprite>("Texture/FireButtonOn"), held) << "a sprite in use went";
    EXPECT_NE(resources->Load<Sprite>("Generated/Square"), nullptr) << "an added one went";
    EXPECT_TRUE(harness_->log().ContainsPart("low memory: dropped 1 unused resources"));
}

TEST_F(AppLifecycleTest, AGlDeviceResetUploadsEverythingAgainAndDrawsTheSame) {
    ASSERT_EQ(game::test::MissingGameplayContent(world()), "");
    double ms = 0.0;
    ASSERT_TRUE(game::test::LoadGamePlayTimed(world(), ms));
    harness_->Step(3);
    ASSERT_GT(renderer_->gpuTextureCount(), 0u);
    fs::create_directories(shots_);
    ASSERT_TRUE(renderer_->Capture(world(), (shots_ / "before.png").string(), 1));
    renderer_->FinishCaptures(); // drawn with the textures from before the reset

    Push(Of(SDL_RENDER_DEVICE_RESET));
    // Only the events are applied, with no frame stepped, so the empty texture count can be seen
    // before drawing uploads again.
    lifecycle_->Apply();
    EXPECT_EQ(renderer_->gpuReloads(), 1);
    EXPECT_EQ(renderer_->gpuTextureCount(), 0u);
    harness_->Step(1);
    EXPECT_GT(renderer_->gpuTextureCount(), 0u);
    ASSERT_TRUE(renderer_->Capture(world(), (shots_ / "after.png").string(), 1));
    renderer_->FinishCaptures();

    std::string err;
    auto before = Sprite::FromPngFile((shots_ / "before.png").string(), err);
    auto after = Sprite::FromPngFile((shots_ / "after.png").string(), err);
    ASSERT_TRUE(before && after) << err;
    ASSERT_EQ(before->width, after->width);
    // Counts pixels that differ at all. The limit is a twentieth of the picture: at 320x180, fewer
    // than 2880 of 57600.
    int differing = 0;
    for (int y = 0; y < before->height; ++y)
        for (int x = 0; x < before->width; ++x)
            differing += before->PixelAt(x, y) != after->PixelAt(x, y);
    // The world moved on by a frame (the gun turns on its stand): nearly all pixels agree.
    EXPECT_LT(differing, before->width * before->height / 20);
    EXPECT_EQ(game::test::UnexpectedErrors(harness_->log()), "");
}

TEST_F(AppLifecycleTest, TheSoundOutputRemovedThenAddedReopensTheMixer) {
    Push(Audio(SDL_AUDIODEVICEADDED));
    Frame();
    EXPECT_EQ(mixer_->reopenCount(), 0) << "a device added without one lost";
    Push(Audio(SDL_AUDIODEVICEREMOVED, true));
    Push(Audio(SDL_AUDIODEVICEADDED));
    Frame();
    EXPECT_EQ(mixer_->reopenCount(), 0) << "a capture device is not the output";
    Push(Audio(SDL_AUDIODEVICEREMOVED));
    Frame();
    EXPECT_TRUE(harness_->log().ContainsPart("the sound output was removed"));
    // Two additions after one loss: the first reopens the mixer and ends the loss, so the second
    // must change nothing and the count stays at 1.
    Push(Audio(SDL_AUDIODEVICEADDED));
    Push(Audio(SDL_AUDIODEVICEADDED));
    Frame();
    EXPECT_EQ(mixer_->reopenCount(), 1);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the audio is open, so 1 also shows that the old opening
    // was closed before the new one.
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1) << "the mixer is not open";
    // An argument of -1 only asks for the number of channels and changes nothing.
    EXPECT_GE(Mix_AllocateChannels(-1), 16);
}

TEST_F(AppLifecycleTest, FullScreenKeysToggleAndF12SavesAScreenshot) {
    // The harness's platform records the calls it receives, so the test reads the requested mode
    // there; the real window is not examined.
    auto* platform = harness_->platform();
    ASSERT_NE(platform, nullptr);
    Push(Key(SDL_SCANCODE_F11));
    Frame();
    EXPECT_EQ(platform->LastArgument("SetFullScreen"), "true");
    Push(Key(SDL_SCANCODE_RETURN, KMOD_LALT));
    Frame();
    EXPECT_EQ(platform->LastArgument("SetFullScreen"), "false");
    Push(Key(SDL_SCANCODE_F11, KMOD_NONE, 1)); // a held key's repeats change nothing
    Push(Key(SDL_SCANCODE_RETURN));            // Enter alone neither
    Frame();
    // Still the two calls from F11 and Alt+Enter above.
    EXPECT_EQ(platform->CountOf("SetFullScreen"), 2);

    // Both presses fall in one frame, so the file names must differ even for shots taken together.
    Push(Key(SDL_SCANCODE_F12));
    Push(Key(SDL_SCANCODE_F12));
    Frame();
    const std::string shot = lifecycle_->lastScreenshot();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(fs::path(shot).parent_path(), shots_);
    // The capture has to be finished before its PNG can be read back.
    renderer_->FinishCaptures();
    std::string err;
    auto image = Sprite::FromPngFile(shot, err);
    ASSERT_NE(image, nullptr) << err;
    EXPECT_EQ(image->width, window_.drawableWidth());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(shots_))
        files += entry.path().extension() == ".png";
    EXPECT_EQ(files, 2) << "two presses, two files";
    EXPECT_TRUE(harness_->log().ContainsPart("screenshot saved to " + shot));
}

} // namespace
} // namespace engine
