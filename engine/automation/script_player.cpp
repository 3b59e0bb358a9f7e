// Script player: see script_player.h. Parsing happens once, up front, so a bad line stops the
// run before any frame and playing needs no allocation per frame.
#include "engine/automation/script_player.h"

#include "engine/platform/file_reader.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui_system.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/platform_services.h"
#include "engine/reflect/field_codec.h"
#include "engine/scene/state_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

// What each command takes after its word.
enum class Args : std::uint8_t { None, Name, Point, NameValue, Seconds, Count };

// One row ties a script word to the kind the player switches on and the shape of its arguments.
// ParseArgs switches on `args`, so commands of the same shape share one parsing branch and differ
// only in the wording of their errors.
struct CommandSpec {
    std::string_view word;
    Kind kind;
    Args args;
};

// Read in both directions: ParseScript finds a row by its word, ScriptCommandName by its kind, and
// ExpectedWords lists the words in this order. A new kind needs a row here as well as a case in
// Execute; without the row no script can use it and its name comes out as "?".
constexpr CommandSpec kCommands[] = {
    {"click", Kind::Click, Args::Name},
    {"down", Kind::Down, Args::Name},
    {"up", Kind::Up, Args::Name},
    {"tap", Kind::Tap, Args::Point},
    {"pointer-down", Kind::PointerDown, Args::Point},
    {"pointer-up", Kind::PointerUp, Args::Point},
    {"pointer-move", Kind::PointerMove, Args::Point},
    {"touch-begin", Kind::TouchBegin, Args::Point},
    {"touch-move", Kind::TouchMove, Args::Point},
    {"touch-end", Kind::TouchEnd, Args::None},
    {"key", Kind::Key, Args::Name},
    {"axis", Kind::Axis, Args::NameValue},
    {"wait", Kind::Wait, Args::Seconds},
    {"frames", Kind::Frames, Args::Count},
    {"shot", Kind::Shot, Args::Name},
    {"dump", Kind::Dump, Args::Name},
    {"quit", Kind::Quit, Args::None},
};

// The carriage return counts as space because ParseScript cuts lines at the line feed only, so a
// file with CRLF endings leaves one at the end of each line.
constexpr std::string_view kSpace = " \t\r";

// The result is a view into the same characters, not a copy, so it is valid only as long as the
// script text is.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kSpace);
    // Handles empty and all-blank input, for which there is no first index to take a substring
    // from.
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(kSpace);
    return s.substr(first, last - first + 1);
}

// Splits off the first word; `rest` is what follows, trimmed.
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
    // Expects `s` to start with a non-space character, as a trimmed line does; a leading space
    // would give an empty word. "tap 10  20" gives "tap" and leaves "10  20" in `rest`.
    const auto end = s.find_first_of(kSpace);
    if (end == std::string_view::npos) {
        rest = {};
        return s;
    }
    rest = Trim(s.substr(end));
    return s.substr(0, end);
}

// Succeeds only when the whole text is one finite number: "1.5x" stops before the end and is
// refused, and so are "inf" and "nan", which from_chars itself accepts. `out` may have been
// written even when the result is false.
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty())
        return false;
    // from_chars takes a leading minus but no plus, so "+0.5" has to lose its sign first.
    if (s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Whole numbers only: "3.5" stops at the point and fails the end check, and a value too large for
// 64 bits comes back as an error code. Negative numbers pass here, so the caller checks the range.
bool ParseCount(std::string_view s, std::int64_t& out) {
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Parses the arguments of one command; false with the reason.
bool ParseArgs(const CommandSpec& spec, std::string_view rest, ScriptCommand& c, std::string& why) {
    // `rest` arrives trimmed from FirstWord, and the branches below rely on that. Strings are
    // copied into `c`, since the script text may be gone by the time the commands are played.
    switch (spec.args) {
    case Args::None:
        if (!rest.empty())
            return why = "takes nothing after it", false;
        return true;
    case Args::Name:
        if (rest.empty()) {
            why = spec.kind == Kind::Shot || spec.kind == Kind::Dump ? "needs a file name"
                  : spec.kind == Kind::Key                           ? "needs a key name"
                                                                     : "needs a control name";
            return false;
        }
        // The whole rest of the line is the name, so names may hold spaces without quotes: "click
        // Start Button" looks for "Start Button".
        c.text = std::string(rest);
        // Key names are checked while parsing, so a misspelt key stops the script before its first
        // frame and not in the middle of a run.
        if (spec.kind == Kind::Key && KeyFromName(c.text) == Key::None)
            return why = "unknown key \"" + c.text +
                         "\" (keys: Escape, Space, Return, Delete, Backspace, Tab, arrows Left "
                         "Right Up Down, A-Z, 0-9, F1-F12)",
                   false;
        return true;
    // Takes two words and requires that nothing follows: "10 20 30" leaves "30" in `extra` and is
    // refused, as is a lone "10", which leaves `yText` empty.
    case Args::Point: {
        std::string_view yText;
        const std::string_view xText = FirstWord(rest, yText);
        std::string_view extra;
        yText = FirstWord(yText, extra);
        if (xText.empty() || yText.empty() || !extra.empty())
            return why = "needs two numbers, X and Y", false;
        if (!ParseFloat(xText, c.point.x))
            return why = "\"" + std::string(xText) + "\" is not a number", false;
        if (!ParseFloat(yText, c.point.y))
            return why = "\"" + std::string(yText) + "\" is not a number", false;
        return true;
    }
    case Args::NameValue: {
        // Splits at the last space, not the first, so an axis name may contain spaces: "Move Left
        // 0.5" becomes the name "Move Left" and the value 0.5. As `rest` is trimmed, there is text
        // on both sides of that space.
        const auto split = rest.find_last_of(kSpace);
        if (rest.empty() || split == std::string_view::npos)
            return why = "needs an axis name and a value", false;
        const std::string_view value = rest.substr(split + 1);
        if (!ParseFloat(value, c.value))
            return why = "\"" + std::string(value) + "\" is not a number", false;
        c.text = std::string(Trim(rest.substr(0, split)));
        return true;
    }
    case Args::Seconds:
        if (!ParseFloat(rest, c.value) || c.value < 0.0f)
            return why = "\"" + std::string(rest) + "\" is not a number of seconds (0 or more)",
                   false;
        return true;
    case Args::Count:
        if (!ParseCount(rest, c.count) || c.count < 0)
            return why =
                       "\"" + std::string(rest) + "\" is not a whole number of frames (0 or more)",
                   false;
        return true;
    }
    return true;
}

std::string ExpectedWords() {
    std::string words;
    for (const CommandSpec& spec : kCommands) {
        if (!words.empty())
            words += ", ";
        words += spec.word;
    }
    return words;
}

} // namespace

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view ScriptCommandName(ScriptCommand::Kind kind) {
    for (const CommandSpec& spec : kCommands)
        if (spec.kind == kind)
            return spec.word;
    return "?";
}

// Appends to `out` without clearing it. A bad line does not end the loop, so one run reports the
// errors of the whole script.
bool ParseScript(std::string_view text, std::string_view sourceName,
                 std::vector<ScriptCommand>& out) {
    bool ok = true;
    int lineNumber = 0;
    std::size_t pos = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    // The end position itself is allowed, so text without a final line feed still yields its last
    // line. On the last line `pos` becomes size + 1, which ends the loop; text that ends in a line
    // feed, or is empty, gives one more blank line that is skipped.
    while (pos <= text.size()) {
        const auto end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Counted before blank and comment lines are skipped, so the numbers in messages match
        // those an editor shows.
        ++lineNumber;
        // Cuts at the first `#` wherever it stands, so a name containing that character cannot be
        // written in a script.
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty())
            continue;

        std::string_view rest;
        const std::string_view word = FirstWord(line, rest);
        const CommandSpec* spec = nullptr;
        for (const CommandSpec& s : kCommands)
            if (s.word == word)
                spec = &s;
        if (!spec) {
            Log::Error("script {}:{}: unknown command \"{}\" (expected one of: {})", sourceName,
                       lineNumber, word, ExpectedWords());
            ok = false;
            continue;
        }
        ScriptCommand c;
        c.kind = spec->kind;
        c.line = lineNumber;
        std::string why;
        if (!ParseArgs(*spec, rest, c, why)) {
            Log::Error("script {}:{}: {}: {}", sourceName, lineNumber, spec->word, why);
            ok = false;
            continue;
        }
        out.push_back(std::move(c));
    }
    return ok;
}

// --- WorldScriptDriver
// -----------------------------------------------------------------------------

WorldScriptDriver::WorldScriptDriver(World& world, std::string screenshotDir)
    : world_(world), screenshotDir_(std::move(screenshotDir)) {}

// The first touch of a script is finger 0 (the mouse is a separate pointer).
constexpr int kScriptFinger = 0;

// Null when the world has no Input system. The calls below turn that into false, which the player
// reports as a failed command.
Input* WorldScriptDriver::input() const {
    return world_.GetSystem<Input>();
}

bool WorldScriptDriver::PointerDown(glm::vec2 screen) {
    Input* in = input();
    if (in)
        in->InjectPointerDown(screen);
    return in != nullptr;
}
bool WorldScriptDriver::PointerUp(glm::vec2 screen) {
    Input* in = input();
    if (in)
        in->InjectPointerUp(screen);
    return in != nullptr;
}
bool WorldScriptDriver::PointerMove(glm::vec2 screen) {
    Input* in = input();
    if (in)
        in->InjectPointerMove(screen);
    return in != nullptr;
}
// All three touch phases pass the same finger number, which is what makes them one continuous
// touch to the input system.
bool WorldScriptDriver::TouchBegin(glm::vec2 screen) {
    Input* in = input();
    if (in)
        in->InjectTouchBegin(kScriptFinger, screen);
    return in != nullptr;
}
bool WorldScriptDriver::TouchMove(glm::vec2 screen) {
    Input* in = input();
    if (in)
        in->InjectTouchMove(kScriptFinger, screen);
    return in != nullptr;
}
bool WorldScriptDriver::TouchEnd() {
    Input* in = input();
    if (in)
        in->InjectTouchEnd(kScriptFinger);
    return in != nullptr;
}
bool WorldScriptDriver::KeyDown(const std::string& key) {
    Input* in = input();
    if (in)
        in->InjectKeyDown(key);
    return in != nullptr;
}
bool WorldScriptDriver::KeyUp(const std::string& key) {
    Input* in = input();
    if (in)
        in->InjectKeyUp(key);
    return in != nullptr;
}
bool WorldScriptDriver::SetAxis(const std::string& axis, float value) {
    Input* in = input();
    if (in)
        in->SetAxis(axis, value);
    return in != nullptr;
}

// Three checks in turn: the control exists, no overlay blocks it, and a hit test at its centre
// lands on it. Each failure fills `why` with its own reason, which the player logs with the script
// line.
bool WorldScriptDriver::LocateControl(const std::string& name, glm::vec2& centre,
                                      std::string& why) {
    // Gives the caller a defined value on the early returns, before a centre is known.
    centre = glm::vec2(0.0f);
    SceneObject* control = world_.Find(name);
    if (!control) {
        why = "no active control named \"" + name + "\" — is its panel shown?";
        return false;
    }
    UiSystem* ui = world_.GetSystem<UiSystem>();
    if (!ui) {
        why = "needs the UI system to find the control on screen, and this world has none";
        return false;
    }
    centre = ui->ControlCenter(*control);
    // Asked before the hit test so that the message names the overlay to be dealt with, not merely
    // whatever object lies on top.
    if (ui->BlockedByOverlay(*control)) {
        const Overlay* overlay = ui->ModalOverlay();
        why = "\"" + name + "\" is behind the overlay \"" +
              (overlay ? overlay->gameObject().name() : std::string("?")) +
              "\" — answer or close it first";
        return false;
    }
    // The topmost object may be a child of the control, such as a label on a button, so the walk
    // goes up through the parents and accepts the control anywhere on that chain.
    SceneObject* hit = ui->HitTest(centre);
    for (SceneObject* o = hit; o; o = o->parent())
        if (o == control)
            return true;
    why = hit ? "\"" + name + "\" is covered by \"" + ObjectPath(*hit) + "\""
              : "\"" + name + "\" takes no press at its centre (no raycast target there)";
    return false;
}

bool WorldScriptDriver::Screenshot(const std::string& file) {
    PlatformServices* platform = world_.GetSystem<PlatformServices>();
    // Headless nothing is drawn; a script written for window mode still plays.
    if (!platform || platform->platform() == RuntimePlatform::Headless) {
        Log::Info("script: shot {} skipped (headless: nothing is drawn)", file);
        return true;
    }
    // Only relative names get the screenshot folder in front; an absolute path is used as written.
    const bool relative = std::filesystem::path(file).is_relative();
    const std::string path = relative ? PathCombine(screenshotDir_, file) : file;
    return platform->CaptureScreenshot(path, 1);
}

// The name is passed on unchanged: the screenshot folder is not applied to dumps.
bool WorldScriptDriver::Dump(const std::string& file) {
    return WriteStateDump(world_, file);
}

// --- ScriptPlayer --------------------------------------------------------------------------------

bool ScriptPlayer::LoadFile(const std::string& path) {
    // Regular files only, and not huge: a folder would read as an empty script that "played to
    // its end", /dev/zero would never end. Read through the file layer (packaged assets).
    std::string text;
    const std::string problem = ReadFileProblem(path, kMaxScriptBytes);
    const bool read = problem.empty() && Files().Read(path, text);
    // The size is tested again on the text actually read, so nothing over the limit reaches the
    // parser. The message below gives the first reason that applies: the problem found beforehand,
    // the size, or a failed read.
    if (!read || text.size() > kMaxScriptBytes) {
        Log::Error("script: cannot open \"{}\" ({}; check the path given to --script)", path,
                   !problem.empty() ? problem
                   : read           ? "larger than a script may be"
                                    : "no such file");
        status_ = Status::Failed;
        return false;
    }
    // Messages use the bare file name: a script at "scripts/intro.txt" reports its errors as
    // "intro.txt".
    return Load(text, std::filesystem::path(path).filename().string());
}

// Resets all playing state, so one player can load scripts one after another. `releaseCommand_`
// must be cleared along with `commands_`, because it points into that vector. `waitUntil_` can
// keep its old value, as it is read only while `waiting_` is set.
bool ScriptPlayer::Load(std::string_view text, std::string_view sourceName) {
    commands_.clear();
    sourceName_ = std::string(sourceName);
    pc_ = 0;
    release_ = Release::None;
    releaseCommand_ = nullptr;
    pressedAt_.clear();
    framesLeft_ = 0;
    waiting_ = false;
    // A failed parse still leaves the good lines in `commands_`; they are dropped so that half a
    // script is never played.
    const bool ok = ParseScript(text, sourceName, commands_);
    if (!ok)
        commands_.clear();
    status_ = ok ? Status::Running : Status::Failed;
    return ok;
}

// `pc_` stays on a command until its last frame is issued, and on one that failed, so this still
// names the right line after an error. It is 0 when `pc_` is past the last command or nothing is
// loaded.
int ScriptPlayer::line() const {
    if (release_ != Release::None && releaseCommand_)
        return releaseCommand_->line;
    if (pc_ < commands_.size())
        return commands_[pc_].line;
    return 0;
}

// Scales each axis on its own: in a 1280×720 window the reference point (960, 540) becomes (640,
// 360). With another aspect ratio the two factors differ, and a point keeps its relative place on
// the screen.
glm::vec2 ScriptPlayer::ToScreen(const World& world, glm::vec2 reference) {
    const Screen& s = world.screen();
    return {reference.x * static_cast<float>(s.width) / 1920.0f,
            reference.y * static_cast<float>(s.height) / 1080.0f};
}

// Logs the command as it was written, for example "script intro.txt:7: click Play: ...", and ends
// the run: every later BeforeFrame returns Failed at once. `pc_` is left on the failed command.
void ScriptPlayer::Fail(const ScriptCommand& c, std::string_view reason) {
    std::string shown(ScriptCommandName(c.kind));
    if (!c.text.empty())
        shown += " " + c.text;
    Log::Error("script {}:{}: {}: {}", sourceName_, c.line, shown, reason);
    status_ = Status::Failed;
}

// Unfinished business comes first, in this order: a pending release, remaining frames, a running
// wait. Only then are new commands started. At most one of the three is pending at a time, since
// `pc_` does not move on until it is settled.
ScriptPlayer::Status ScriptPlayer::BeforeFrame(World& world, ScriptDriver& driver) {
    if (status_ != Status::Running)
        return status_;

    // The second frame of a click, tap or key. It returns without starting the next command, so
    // the release has a frame to itself. `pc_` moves only now, having stayed on the command since
    // the press.
    if (release_ != Release::None) {
        const Release release = release_;
        release_ = Release::None;
        const bool ok = release == Release::Key ? driver.KeyUp(releaseCommand_->text)
                                                : driver.PointerUp(releasePoint_);
        if (!ok) {
            Fail(*releaseCommand_, "this world has no input system");
            return status_;
        }
        ++pc_;
        return status_;
    }
    // With "frames 3", Execute uses the first frame and leaves 2 here; the next two calls count
    // down to 0 and move `pc_`, and the fourth call starts the following command.
    if (framesLeft_ > 0) {
        --framesLeft_;
        if (framesLeft_ == 0)
            ++pc_;
        return status_;
    }
    // Once the time is reached this falls through to the loop below, so the next command acts in
    // this same call and the wait costs no extra frame.
    if (waiting_) {
        // Tolerance for the float frame time summed into a double clock.
        if (world.time().unscaledTime + 1e-5 < waitUntil_)
            return status_;
        waiting_ = false;
        ++pc_;
    }
    // Runs commands until one uses the frame. A false from Execute means either that the command
    // took no frame or that the run ended, and the status check tells these apart. The loop must
    // end, because each false comes with `pc_` moved on or the status changed.
    while (pc_ < commands_.size()) {
        if (Execute(world, driver, commands_[pc_]))
            return status_;
        if (status_ != Status::Running)
            return status_;
    }
    // A last command that uses a frame returns Running above, so its frame is still run and
    // Finished comes on the next call. After a last `axis`, `shot` or `dump`, Finished comes in
    // the same call, with no frame after it.
    status_ = Status::Finished;
    return status_;
}

bool ScriptPlayer::Execute(World& world, ScriptDriver& driver, const ScriptCommand& c) {
    // Each case either moves pc_ past the command and returns false (no frame used), or leaves
    // the rest to BeforeFrame's release / frame / wait bookkeeping and returns true.
    auto noInput = [&] {
        Fail(c, "this world has no input system");
        return false;
    };
    switch (c.kind) {
    case Kind::Click:
    case Kind::Down:
    case Kind::Up: {
        glm::vec2 centre;
        std::string why;
        // A release goes where its press went, even when the control has since been covered or
        // hidden (a gun running dry mid-hold), as the UI routes a release to its press.
        auto pressed = std::find_if(pressedAt_.begin(), pressedAt_.end(),
                                    [&](const auto& p) { return p.first == c.text; });
        // An `up` with no recorded press falls to the other branch and must find its control on
        // screen like a press.
        if (c.kind == Kind::Up && pressed != pressedAt_.end()) {
            centre = pressed->second;
            pressedAt_.erase(pressed);
        } else if (!driver.LocateControl(c.text, centre, why)) {
            Fail(c, why);
            return false;
        }
        const bool ok = c.kind == Kind::Up ? driver.PointerUp(centre) : driver.PointerDown(centre);
        if (!ok)
            return noInput();
        // Recorded only after the press went through. A second `down` of the same name replaces
        // the point, so there is one entry per name, and several controls may be held at once.
        if (c.kind == Kind::Down) {
            if (pressed != pressedAt_.end())
                pressed->second = centre;
            else
                pressedAt_.emplace_back(c.text, centre);
        }
        // The release reuses the point of the press, so a control that moves or hides in between
        // does not matter. Keeping `&c` is valid because `commands_` does not change while a
        // script plays.
        if (c.kind == Kind::Click) {
            release_ = Release::Pointer;
            releasePoint_ = centre;
            releaseCommand_ = &c;
        } else {
            ++pc_;
        }
        return true;
    }
    case Kind::Tap:
        if (!driver.PointerDown(ToScreen(world, c.point)))
            return noInput();
        release_ = Release::Pointer;
        releasePoint_ = ToScreen(world, c.point);
        releaseCommand_ = &c;
        return true;
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove:
    case Kind::TouchBegin:
    case Kind::TouchMove:
    case Kind::TouchEnd: {
        // `touch-end` carries no position; `p` then comes from the default point and is not passed
        // on.
        const glm::vec2 p = ToScreen(world, c.point);
        const bool ok = c.kind == Kind::PointerDown   ? driver.PointerDown(p)
                        : c.kind == Kind::PointerUp   ? driver.PointerUp(p)
                        : c.kind == Kind::PointerMove ? driver.PointerMove(p)
                        : c.kind == Kind::TouchBegin  ? driver.TouchBegin(p)
                        : c.kind == Kind::TouchMove   ? driver.TouchMove(p)
                                                      : driver.TouchEnd();
        if (!ok)
            return noInput();
        ++pc_;
        return true;
    }
    case Kind::Key:
        if (!driver.KeyDown(c.text))
            return noInput();
        release_ = Release::Key;
        releaseCommand_ = &c;
        return true;
    case Kind::Axis:
        if (!driver.SetAxis(c.text, c.value))
            return noInput();
        ++pc_;
        return false;
    case Kind::Wait:
        // The target is fixed once, in unscaled time, so slow or uneven frames do not add up to a
        // longer wait. For "wait 0" the target is already reached and the command takes no frame.
        waitUntil_ = world.time().unscaledTime + c.value;
        if (world.time().unscaledTime + 1e-5 >= waitUntil_) {
            ++pc_;
            return false;
        }
        waiting_ = true;
        return true;
    case Kind::Frames:
        if (c.count == 0) {
            ++pc_;
            return false;
        }
        // The frame about to run is the first of the count, hence the minus one. For "frames 1"
        // nothing is left over, so `pc_` moves on at once.
        framesLeft_ = c.count - 1;
        if (framesLeft_ == 0)
            ++pc_;
        return true;
    case Kind::Shot:
        if (!driver.Screenshot(c.text)) {
            Fail(c, "the screenshot could not be saved");
            return false;
        }
        ++pc_;
        return false;
    case Kind::Dump:
        if (!driver.Dump(c.text)) {
            Fail(c, "the state dump could not be written");
            return false;
        }
        ++pc_;
        return false;
    // The status ends the loop in BeforeFrame, so commands after `quit` are parsed and checked but
    // not played.
    case Kind::Quit:
        ++pc_;
        status_ = Status::Quit;
        return false;
    }
    return false;
}

} // namespace engine
