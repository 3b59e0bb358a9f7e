// SdlAppLifecycle: what the window's run does about the app's lifecycle and the desktop's
// habits, from the events SdlAppEvents collects.
//
//  - background (a phone's will-enter-background), focus lost, minimised: the world's clock and
//    the mixer pause (focus and minimising only unless the preference "KeepPlayingUnfocused" is
//    1); going to the background and terminating also save the preferences;
//  - low memory: unused cached resources are dropped;
//  - GL device reset: the renderer uploads everything again;
//  - the sound output removed, then one added: the mixer reopens;
//  - F11 or Alt+Enter: full screen on or off; F12: a screenshot in the screenshots folder.
#pragma once

#include "engine/platform/sdl/sdl_app_events.h"

#include <string>
#include <vector>

namespace engine {
class World;
}
namespace engine::gl {
class GlRenderer;
}

namespace engine::sdl {

/// Main thread only; lives as long as the run's window and world.
class SdlAppLifecycle {
public:
    /// The preference that keeps the game running without focus or minimised (1: keep playing).
    static constexpr const char* kKeepPlayingKey = "KeepPlayingUnfocused";

    /// `renderer` may be null (no GL reloads); screenshots go to `screenshotFolder` (made when
    /// the first is taken).
    SdlAppLifecycle(World& world, gl::GlRenderer* renderer, std::string screenshotFolder);

    /// Acts on the events queued since the last call; once a frame, before Step.
    void Apply();
    /// Steps the world by `dt` seconds unless paused; true when it stepped.
    bool Step(float dt);

    /// Keeps playing without focus or minimised whatever the preference says (scripted runs,
    /// whose input comes from the script, not the player).
    void SetAlwaysKeepPlaying(bool on) { alwaysKeepPlaying_ = on; }
    /// True while the world and the sound are paused.
    bool paused() const { return paused_; }
    /// True between will-enter-background and did-enter-foreground.
    bool inBackground() const { return background_; }
    /// The last screenshot's path; empty before the first.
    const std::string& lastScreenshot() const { return lastScreenshot_; }

private:
    void Act(AppEvent event);
    void UpdatePause();
    void SavePreferences(const char* why);
    void TakeScreenshot();

    World& world_;
    gl::GlRenderer* renderer_;
    std::string screenshotFolder_;
    std::string lastScreenshot_;
    SdlAppEvents events_;
    std::vector<AppEvent> taken_;
    bool background_ = false, unfocused_ = false, minimized_ = false;
    bool paused_ = false;
    bool alwaysKeepPlaying_ = false;
    bool audioLost_ = false;
    int shotsThisRun_ = 0;
};

} // namespace engine::sdl
