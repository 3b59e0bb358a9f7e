// Harness: a world for tests, stepped with a fixed frame time, driven by the same scripted
// input as `gunstand --headless --script`, with the log kept in memory.
//
//     engine::test::Harness h;
//     auto& button = h.world().CreateObject("Fire");
//     h.Step(3);
//     EXPECT_TRUE(h.Click("Fire"));
//     EXPECT_EQ(h.log().ErrorCount(), 0);
#pragma once

#include "engine/automation/script_player.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/headless_platform.h"
#include "engine/reflect/field_codec.h"
#include "engine/scene/scene_manager.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class CurrentWorldScope;
class World;
} // namespace engine

namespace engine::test {

/// One world with the engine's types registered and static registries reset.
class Harness {
public:
    /// Which systems the world starts with.
    enum class Systems {
        /// What the app runs headless, in frame order: Input, PlatformServices (headless),
        /// Preferences (in a fresh temporary folder), Resources (content/, then the build's
        /// generated assets/), PhysicsWorld,
        /// SequenceScheduler.
        Standard,
        /// As Standard, with the templates and the resources the scene "Splash" starts with
        /// read by a StartupLoad on its worker thread, as the window's start reads them.
        StandardReadAhead,
        /// None: the test adds its own.
        None,
    };
    /// Registers the engine's types, resets every static registry, attaches a memory log,
    /// adds the systems and makes the world current for the harness's lifetime.
    explicit Harness(Systems systems = Systems::Standard);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// The world under test (include engine/core/world.h to call it).
    World& world() { return *world_; }
    /// The lines logged since construction (or the last log().Clear()).
    MemorySink& log() { return *log_; }
    /// Number of error lines logged so far.
    int ErrorCount() const { return log_->ErrorCount(); }

    /// Frame time used by Step, Advance and the input helpers, in seconds (default 1/60).
    float dt() const { return dt_; }
    void SetDt(float seconds) { dt_ = seconds; }
    /// Runs `frames` frames.
    void Step(int frames = 1);
    /// Runs frames until `seconds` more of unscaled time have passed (at least one frame when
    /// seconds > 0).
    void Advance(float seconds);
    /// Runs frames until `done` holds, yielding between them so worker threads get real time;
    /// false after a minute of wall time (a cap in frames would fail on a busy machine).
    bool StepUntil(const std::function<bool()>& done);

    /// Plays a script (the `--script` commands), stepping frames until it ends; false when a
    /// line was bad or a command could not be carried out (the error is in the log).
    bool Play(std::string_view script);
    /// A player's tap on the active control named `name` (two frames: press, release).
    bool Click(std::string_view name);
    /// Pointer down / up on the control named `name` (one frame each).
    bool Down(std::string_view name);
    bool Up(std::string_view name);
    /// The reference-resolution position (what PointerDown takes) of a control's centre; a
    /// press there held across frames reaches it even once it is hidden.
    glm::vec2 ReferencePointOf(const SceneObject& control);
    /// Pointer at a reference-resolution position (1920×1080, origin bottom left; one frame).
    bool PointerDown(float x, float y);
    bool PointerUp(float x, float y);
    /// The mouse moves to a reference-resolution position (one frame).
    bool PointerMove(float x, float y);
    /// Down then up at a position (two frames).
    bool Tap(float x, float y);
    /// The first touch's phases (one frame each).
    bool TouchBegin(float x, float y);
    bool TouchMove(float x, float y);
    bool TouchEnd();
    /// The key goes down for one frame, then up (two frames).
    bool Key(std::string_view name);
    /// Holds a named axis at `value` (takes effect at the next frame; runs no frame).
    bool Axis(std::string_view name, float value);

    /// Builds a scene from `text` now, replacing every object not kept (a fixture scene);
    /// false when the text is bad (the error is in the log).
    bool LoadScene(std::string_view text, std::string_view name = "Fixture");
    /// The scene manager (null with Systems::None).
    SceneManager* scenes();

    /// The object at a path of names from a root ("Canvas/Panel/Fire"), active or not, or null.
    SceneObject* Find(std::string_view path);
    /// The state dump of the world now.
    Json Dump();
    /// The headless platform (null with Systems::None): quit requests, recorded calls.
    HeadlessPlatform* platform();
    /// The input system (null with Systems::None).
    Input* input();

private:
    std::shared_ptr<MemorySink> log_;
    std::string prefsDir_;
    // Held by pointer, so a test that does not call the world compiles without its header.
    std::unique_ptr<World> world_;
    std::unique_ptr<CurrentWorldScope> current_;
    WorldScriptDriver driver_;
    float dt_ = 1.0f / 60.0f;
};

} // namespace engine::test
