// App lifecycle: see sdl_app_lifecycle.h.
#include "engine/platform/sdl/sdl_app_lifecycle.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl/sdl_mixer_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/preferences.h"
#include "engine/platform/resources.h"
#include "engine/platform/run_log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/renderer.h"

#include <filesystem>
#include <system_error>

namespace engine::sdl {

SdlAppLifecycle::SdlAppLifecycle(World& world, gl::GlRenderer* renderer,
                                 std::string screenshotFolder)
    : world_(world), renderer_(renderer), screenshotFolder_(std::move(screenshotFolder)) {
    // As large as the list in SdlAppEvents, because Take swaps the two buffers.
    taken_.reserve(32);
}

// The pause is settled once, after the whole batch: focus lost and regained within one frame
// leaves the game playing, with no brief stop of the sound.
void SdlAppLifecycle::Apply() {
    events_.Take(taken_);
    for (const AppEvent event : taken_)
        Act(event);
    // A change of the preference or of SetAlwaysKeepPlaying therefore takes effect with the next
    // batch of events.
    if (!taken_.empty())
        UpdatePause();
}

// The `dt` of a paused frame is dropped, not saved up, so the world does not leap ahead on
// resuming.
bool SdlAppLifecycle::Step(float dt) {
    if (paused_)
        return false;
    world_.Step(dt);
    return true;
}

void SdlAppLifecycle::Act(AppEvent event) {
    switch (event) {
    case AppEvent::WillEnterBackground:
        background_ = true;
        // Saved now because a phone may end a background app without any further event.
        SavePreferences("going to the background");
        break;
    case AppEvent::DidEnterForeground:
        background_ = false;
        break;
    case AppEvent::Terminating:
        SavePreferences("the system ends the app");
        break;
    case AppEvent::LowMemory:
        if (auto* resources = world_.GetSystem<Resources>())
            Log::Warning("app: low memory: dropped {} unused resources", resources->DropUnused());
        break;
    case AppEvent::GlDeviceReset:
        if (renderer_)
            renderer_->ReloadGpuObjects();
        break;
    case AppEvent::FocusLost:
        // Focus and minimising have separate flags since both can hold at once: regaining one must
        // not resume the game while the other still stands.
        unfocused_ = true;
        break;
    case AppEvent::FocusGained:
        unfocused_ = false;
        break;
    case AppEvent::Minimized:
        minimized_ = true;
        break;
    case AppEvent::Restored:
        minimized_ = false;
        break;
    case AppEvent::AudioOutputRemoved:
        audioLost_ = true;
        Log::Warning("app: the sound output was removed; the game plays on silently");
        break;
    case AppEvent::AudioOutputAdded:
        // SDL also announces every device when its audio starts: only a loss is worth a reopen.
        if (audioLost_) {
            auto* audio = world_.GetSystem<AudioSystem>();
            // Only the SDL mixer can be reopened here. With another device, or when Reopen fails,
            // `audioLost_` stays set and the next added output brings another try.
            auto* mixer = audio ? dynamic_cast<SdlMixerDevice*>(&audio->device()) : nullptr;
            if (mixer && mixer->Reopen())
                audioLost_ = false;
        }
        break;
    case AppEvent::ToggleFullScreen:
        if (auto* platform = world_.GetSystem<PlatformServices>())
            platform->SetFullScreen(!platform->fullScreen());
        break;
    case AppEvent::Screenshot:
        TakeScreenshot();
        break;
    }
}

void SdlAppLifecycle::UpdatePause() {
    const auto* prefs = world_.GetSystem<Preferences>();
    const bool keepPlaying =
        alwaysKeepPlaying_ || (prefs && prefs->GetInt(kKeepPlayingKey, 0) == 1);
    // Background wins over everything. With the preference at 1, a window that is unfocused and
    // minimised plays on, but entering the background still pauses it; with 0, either flag is
    // enough.
    const bool pause = background_ || (!keepPlaying && (unfocused_ || minimized_));
    // Only a change goes further, so the mixer is told and the log written once per transition.
    if (pause == paused_)
        return;
    paused_ = pause;
    if (auto* audio = world_.GetSystem<AudioSystem>())
        audio->device().SetAllPaused(pause);
    if (pause)
        Log::Info("app: paused ({})", background_  ? "in the background"
                                      : minimized_ ? "minimised"
                                                   : "the window lost focus");
    else
        Log::Info("app: playing again");
}

// Without a Preferences system this does nothing, and the line is logged only when Save reports
// success.
void SdlAppLifecycle::SavePreferences(const char* why) {
    if (auto* prefs = world_.GetSystem<Preferences>()) {
        if (prefs->Save())
            Log::Info("app: {}: preferences saved", why);
    }
}

void SdlAppLifecycle::TakeScreenshot() {
    std::error_code ec;
    std::filesystem::create_directories(screenshotFolder_, ec);
    // Several in one second get a count, so none overwrites another.
    const std::string name =
        RunFileName("screenshot", "-" + std::to_string(++shotsThisRun_) + ".png");
    const std::string path = (std::filesystem::path(screenshotFolder_) / name).string();
    auto* renderer = world_.GetSystem<Renderer>();
    // A folder error is tested first and skips the capture; `ec` then also supplies the reason in
    // the message.
    if (ec || !renderer || !renderer->Capture(world_, path, 1)) {
        Log::Error("app: the screenshot could not be saved to \"{}\"{}", path,
                   ec ? " (" + ec.message() + ")" : std::string());
        return;
    }
    // Reached only on success, so a failed shot leaves the previous path in place.
    lastScreenshot_ = path;
    Log::Info("app: screenshot saved to {}", path);
}

} // namespace engine::sdl
