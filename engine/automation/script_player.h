// Script player: scripted input for headless runs and tests. A script is one command a line
// (`#` starts a comment); the player is stepped once before every frame and issues that frame's
// input through a ScriptDriver (the world's input system, UI hit testing, screenshots, dumps).
//
// Sections: commands and parsing; the driver interface; the player.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;
class Input;

// --- commands and parsing ----------------------------------------------------------------------

/// One parsed script line.
struct ScriptCommand {
    enum class Kind : std::uint8_t {
        Click,
        Down,
        Up,
        Tap,
        PointerDown,
        PointerUp,
        PointerMove,
        TouchBegin,
        TouchMove,
        TouchEnd,
        Key,
        Axis,
        Wait,
        Frames,
        Shot,
        Dump,
        Quit,
    };
    Kind kind = Kind::Quit;
    /// 1-based line in the script.
    int line = 0;
    /// Control, key or axis name, or file (empty when the command takes none).
    std::string text;
    /// Position in the 1920×1080 reference resolution (origin bottom left, y up).
    glm::vec2 point{0.0f};
    /// Axis value, or seconds for `wait`.
    float value = 0.0f;
    /// Frames for `frames`.
    std::int64_t count = 0;
};

/// The command word as written in scripts ("pointer-down").
std::string_view ScriptCommandName(ScriptCommand::Kind kind);

/// Parses a whole script. Each bad line logs one error ("script NAME:LINE: reason"); false when
/// any line was bad (then `out` holds only the good ones and must not be played).
bool ParseScript(std::string_view text, std::string_view sourceName,
                 std::vector<ScriptCommand>& out);

// --- the driver ----------------------------------------------------------------------------------

/// What the player acts on. Positions are screen pixels (origin bottom left, y up). The input
/// calls return false when the world cannot take that input (no input system).
class ScriptDriver {
public:
    virtual ~ScriptDriver() = default;
    /// Pointer (mouse or first finger as a pointer) goes down / up at `screen`.
    virtual bool PointerDown(glm::vec2 screen) = 0;
    virtual bool PointerUp(glm::vec2 screen) = 0;
    /// The mouse pointer moves to `screen` (no button changes).
    virtual bool PointerMove(glm::vec2 screen) = 0;
    /// The first touch's phases.
    virtual bool TouchBegin(glm::vec2 screen) = 0;
    virtual bool TouchMove(glm::vec2 screen) = 0;
    virtual bool TouchEnd() = 0;
    /// A key ("Escape", "Space", "J") goes down / up.
    virtual bool KeyDown(const std::string& key) = 0;
    virtual bool KeyUp(const std::string& key) = 0;
    /// Holds the named axis at `value` until changed.
    virtual bool SetAxis(const std::string& axis, float value) = 0;
    /// The centre (screen pixels) of the active control named `name`, when a player's tap there
    /// would reach it; otherwise false with the reason in `why`.
    virtual bool LocateControl(const std::string& name, glm::vec2& centre, std::string& why) = 0;
    /// Saves a screenshot now; false when it failed (the driver logged why).
    virtual bool Screenshot(const std::string& file) = 0;
    /// Writes the state dump now; false when it failed (the driver logged why).
    virtual bool Dump(const std::string& file) = 0;
};

/// Drives a World: its Input system (the first touch is finger 0), the UI's hit testing,
/// PlatformServices screenshots and the state dump. Systems are looked up on each call, so the
/// world may gain them after construction.
class WorldScriptDriver final : public ScriptDriver {
public:
    /// `screenshotDir` prefixes relative `shot` files (empty: the working folder).
    explicit WorldScriptDriver(World& world, std::string screenshotDir = {});

    bool PointerDown(glm::vec2 screen) override;
    bool PointerUp(glm::vec2 screen) override;
    bool PointerMove(glm::vec2 screen) override;
    bool TouchBegin(glm::vec2 screen) override;
    bool TouchMove(glm::vec2 screen) override;
    bool TouchEnd() override;
    bool KeyDown(const std::string& key) override;
    bool KeyUp(const std::string& key) override;
    bool SetAxis(const std::string& axis, float value) override;
    bool LocateControl(const std::string& name, glm::vec2& centre, std::string& why) override;
    bool Screenshot(const std::string& file) override;
    bool Dump(const std::string& file) override;

private:
    Input* input() const;

    World& world_;
    std::string screenshotDir_;
};

// --- the player ----------------------------------------------------------------------------------

/// Plays parsed commands frame by frame. Call BeforeFrame once before each World::Step.
///
/// Frame use: `click`, `tap` and `key` take two frames (press, then release); `down`, `up`,
/// `pointer-*` and `touch-*` take one; `wait S` runs frames until S unscaled seconds have
/// passed, `frames N` runs N; `axis`, `shot` and `dump` take none (they act before the next
/// frame, together with the command after them).
class ScriptPlayer {
public:
    enum class Status : std::uint8_t {
        /// A frame should run (then call BeforeFrame again).
        Running,
        /// Every command has been played.
        Finished,
        /// The script's `quit` ran.
        Quit,
        /// A command could not be carried out (its error is logged); the run should end with
        /// exit status 2.
        Failed,
    };

    /// Longest script file read (16 MiB).
    static constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;
    /// Reads and parses a script file; false (errors logged) when unreadable (not a regular
    /// file, larger than kMaxScriptBytes) or bad.
    bool LoadFile(const std::string& path);
    /// Parses script text; `sourceName` names it in errors. False (errors logged) when bad.
    bool Load(std::string_view text, std::string_view sourceName);

    /// Issues the input of the coming frame; the returned status says whether to run it.
    Status BeforeFrame(World& world, ScriptDriver& driver);

    /// The status after the last BeforeFrame (Running before the first).
    Status status() const { return status_; }
    /// Line of the command being played (0 before the first and after the last).
    int line() const;
    /// The parsed commands.
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    /// The source name used in messages.
    const std::string& sourceName() const { return sourceName_; }

private:
    enum class Release : std::uint8_t { None, Pointer, Key };

    /// Runs the command at pc_; true when it used up the coming frame.
    bool Execute(World& world, ScriptDriver& driver, const ScriptCommand& c);
    void Fail(const ScriptCommand& c, std::string_view reason);
    static glm::vec2 ToScreen(const World& world, glm::vec2 reference);

    std::vector<ScriptCommand> commands_;
    std::string sourceName_;
    std::size_t pc_ = 0;
    Status status_ = Status::Running;
    Release release_ = Release::None;
    glm::vec2 releasePoint_{0.0f};
    std::vector<std::pair<std::string, glm::vec2>> pressedAt_; // `down NAME` not yet released
    const ScriptCommand* releaseCommand_ = nullptr;
    std::int64_t framesLeft_ = 0;
    bool waiting_ = false;
    double waitUntil_ = 0.0;
};

} // namespace engine
