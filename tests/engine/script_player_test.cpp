// Script player: parsing errors and the frame each command's input lands in.
#include "engine/automation/script_player.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "tests/support/harness.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ScriptPlayer;
using engine::test::Harness;

// Records each input call with the frame it takes effect in (the next World::Step).
class RecordingDriver final : public engine::ScriptDriver {
public:
    // Keeps a reference, so the world must outlive the driver.
    explicit RecordingDriver(engine::World& world) : world_(world) {}

    // Whole coordinates print without a decimal point, so the expected events read "down 100 50".
    bool PointerDown(glm::vec2 p) override { return Add(fmt::format("down {} {}", p.x, p.y)); }
    bool PointerUp(glm::vec2 p) override { return Add(fmt::format("up {} {}", p.x, p.y)); }
    bool PointerMove(glm::vec2 p) override { return Add(fmt::format("move {} {}", p.x, p.y)); }
    bool TouchBegin(glm::vec2 p) override {
        return Add(fmt::format("touch-begin {} {}", p.x, p.y));
    }
    bool TouchMove(glm::vec2 p) override { return Add(fmt::format("touch-move {} {}", p.x, p.y)); }
    bool TouchEnd() override { return Add("touch-end"); }
    bool KeyDown(const std::string& k) override { return Add("key-down " + k); }
    bool KeyUp(const std::string& k) override { return Add("key-up " + k); }
    bool SetAxis(const std::string& a, float v) override {
        return Add(fmt::format("axis {} {}", a, v));
    }
    // Stands in for a UI with a single control, "Fire", centred at 100, 50. For other names it
    // leaves centre alone and fills why, which the player adds to its error line.
    bool LocateControl(const std::string& name, glm::vec2& centre, std::string& why) override {
        if (name != "Fire") {
            why = "no active control named \"" + name + "\"";
            return false;
        }
        centre = {100.0f, 50.0f};
        return true;
    }
    // Only noted like an input, so a script with shot or dump writes no file here.
    bool Screenshot(const std::string& f) override { return Add("shot " + f); }
    bool Dump(const std::string& f) override { return Add("dump " + f); }

    std::vector<std::string> events;

private:
    // The player calls the driver before World::Step, while frameCount still holds the last
    // finished frame. Adding 1 names the frame about to run: with frameCount 0, the first input is
    // logged as "1: ...". It returns true, so a recorded input is never refused.
    bool Add(const std::string& what) {
        events.push_back(fmt::format("{}: {}", world_.time().frameCount + 1, what));
        return true;
    }
    engine::World& world_;
};

struct PlayRun {
    ScriptPlayer::Status status;
    // Steps taken by this run, not the world's frame count, which carries on when one Harness
    // plays several scripts.
    std::int64_t frames;
    std::vector<std::string> events;
};

// Plays a whole script and reports how it ended. The result of Load is not checked here; a caller
// sees a bad script through the returned status.
PlayRun Play(Harness& h, const std::string& script, std::int64_t maxFrames = 1000) {
    RecordingDriver driver(h.world());
    ScriptPlayer player;
    player.Load(script, "t.txt");
    std::int64_t frames = 0;
    // BeforeFrame delivers the input for the coming frame and Step then runs it, so the order
    // can't be swapped. Once the status is no longer Running, no further frame is stepped. A
    // script still going after maxFrames ends the loop with the status Running.
    while (frames < maxFrames &&
           player.BeforeFrame(h.world(), driver) == ScriptPlayer::Status::Running) {
        h.world().Step(h.dt());
        ++frames;
    }
    return {player.status(), frames, driver.events};
}

TEST(ScriptParse, BadLinesNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"frames 1\n\nclik Fire\n", "script t.txt:3: unknown command \"clik\""},
        {"# comment\nwait soon\n", "script t.txt:2: wait: \"soon\" is not a number of seconds"},
        {"wait -1\n", "script t.txt:1: wait: \"-1\" is not a number of seconds"},
        {"frames 2.5\n", "script t.txt:1: frames: \"2.5\" is not a whole number of frames"},
        {"tap 10\n", "script t.txt:1: tap: needs two numbers, X and Y"},
        {"tap 10 x\n", "script t.txt:1: tap: \"x\" is not a number"},
        {"tap 1 2 3\n", "script t.txt:1: tap: needs two numbers, X and Y"},
        {"axis Horizontal\n", "script t.txt:1: axis: needs an axis name and a value"},
        {"click\n", "script t.txt:1: click: needs a control name"},
        {"quit now\n", "script t.txt:1: quit: takes nothing after it"},
    };
    for (const Case& c : cases) {
        // A new Harness for each case starts the error count at zero, so exactly one error can be
        // expected below.
        Harness h;
        ScriptPlayer player;
        EXPECT_FALSE(player.Load(c.script, "t.txt")) << c.script;
        EXPECT_EQ(player.status(), ScriptPlayer::Status::Failed);
        EXPECT_EQ(h.ErrorCount(), 1) << c.script;
        EXPECT_TRUE(h.log().ContainsPart(c.error)) << c.script;
        // One bad line drops the whole script, including good lines before it such as "frames 1"
        // in the first case.
        EXPECT_TRUE(player.commands().empty());
    }
}

TEST(ScriptParse, CommentsBlanksAndNamesWithSpaces) {
    Harness h;
    ScriptPlayer player;
    // Names may hold spaces: axis takes its last word as the value and the rest as the name,
    // giving "Look Up" and -0.5. The double space after click is not part of "Fire Button", and
    // the last line counts though no newline ends it.
    ASSERT_TRUE(player.Load("  # only a comment\r\n\nclick  Fire Button  # trailing\n"
                            "axis Look Up -0.5\ntap +1e2 20.5",
                            "t.txt"));
    ASSERT_EQ(player.commands().size(), 3u);
    EXPECT_EQ(player.commands()[0].text, "Fire Button");
    EXPECT_EQ(player.commands()[0].line, 3);
    EXPECT_EQ(player.commands()[1].text, "Look Up");
    EXPECT_FLOAT_EQ(player.commands()[1].value, -0.5f);
    EXPECT_EQ(player.commands()[2].point, glm::vec2(100.0f, 20.5f));
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(ScriptPlay, FrameEachInputLandsIn) {
    struct Case {
        const char* script;
        std::int64_t frames;
        std::vector<std::string> events;
    };
    // A key, click or tap takes two frames, one for down and one for up. In the second case the
    // click uses frames 1 and 2, "frames 2" uses 3 and 4, and the separate down and up land in 5
    // and 6.
    const std::vector<Case> cases = {
        {"key Space\nkey J",
         4,
         {"1: key-down Space", "2: key-up Space", "3: key-down J", "4: key-up J"}},
        {"click Fire\nframes 2\ndown Fire\nup Fire",
         6,
         {"1: down 100 50", "2: up 100 50", "5: down 100 50", "6: up 100 50"}},
        // axis, dump and shot use no frame: they land with the next input.
        {"axis Horizontal 1\ndump d.json\nshot s.png\ntap 960 540",
         2,
         {"1: axis Horizontal 1", "1: dump d.json", "1: shot s.png", "1: down 960 540",
          "2: up 960 540"}},
        // wait 0.5 at 60 fps is 30 frames; frames 0 and wait 0 are none.
        {"wait 0.5\nframes 0\nwait 0\ntouch-begin 0 0\ntouch-move 10 10\ntouch-end",
         33,
         {"31: touch-begin 0 0", "32: touch-move 10 10", "33: touch-end"}},
        {"frames 3\nquit\nkey Space", 3, {}},
    };
    for (const Case& c : cases) {
        Harness h;
        PlayRun run = Play(h, c.script);
        EXPECT_EQ(run.frames, c.frames) << c.script;
        EXPECT_EQ(run.events, c.events) << c.script;
        EXPECT_EQ(h.ErrorCount(), 0) << c.script;
    }
}

// One Harness serves all three runs, since Play makes a new player and driver each time and only
// the status is compared.
TEST(ScriptPlay, EndsWithQuitOrAtTheLastLine) {
    Harness h;
    EXPECT_EQ(Play(h, "frames 2\nquit\n").status, ScriptPlayer::Status::Quit);
    EXPECT_EQ(Play(h, "frames 2\n").status, ScriptPlayer::Status::Finished);
    EXPECT_EQ(Play(h, "").status, ScriptPlayer::Status::Finished);
}

TEST(ScriptPlay, PositionsScaleFromTheReferenceResolution) {
    Harness h;
    // Half of 1920x1080, the size script positions are written for, so each coordinate is halved:
    // 480, 270 arrives as 240, 135.
    h.world().screen() = {960, 540};
    EXPECT_EQ(Play(h, "pointer-down 1920 1080\npointer-up 480 270\npointer-move 960 0").events,
              (std::vector<std::string>{"1: down 960 540", "2: up 240 135", "3: move 480 0"}));
}

TEST(ScriptPlay, WaitFollowsTheFrameTime) {
    Harness h;
    h.SetDt(0.1f);
    // One second at 0.1 s a frame is 10 frames. A wait of half a frame still takes one, unlike
    // "wait 0", which takes none.
    EXPECT_EQ(Play(h, "wait 1\n").frames, 10);
    EXPECT_EQ(Play(h, "wait 0.05\n").frames, 1);
}

TEST(ScriptPlay, MissingControlFailsNamingCommandAndLine) {
    Harness h;
    PlayRun run = Play(h, "frames 1\n\nclick Reload\nframes 5\n");
    EXPECT_EQ(run.status, ScriptPlayer::Status::Failed);
    EXPECT_EQ(run.frames, 1);
    EXPECT_EQ(h.ErrorCount(), 1);
    EXPECT_TRUE(h.log().ContainsPart("script t.txt:3: click Reload: no active control named"));
}

TEST(ScriptPlay, WorldWithoutInputSystemRefusesInput) {
    Harness h(Harness::Systems::None);
    // The logged "test:1" shows that the Harness helper plays the key as a one-line script of its
    // own.
    EXPECT_FALSE(h.Key("Space"));
    EXPECT_TRUE(h.log().ContainsPart("script test:1: key Space: this world has no input system"));
}

TEST(ScriptPlay, KeysReachTheInputSystemFrameByFrame) {
    Harness h;
    engine::Input& input = *h.input();
    engine::ScriptPlayer player;
    ASSERT_TRUE(player.Load("key Space\naxis Horizontal -1\ntouch-begin 960 540\ntouch-end", "t"));
    engine::WorldScriptDriver driver(h.world());
    struct Frame {
        bool down, held, up;
        float axis;
        int touches;
    };
    // One row per frame. The key goes down in the first and up in the second. The axis uses no
    // frame, so it lands with the touch in the third, and it keeps its value in the fourth.
    const Frame expected[] = {
        {true, true, false, 0.0f, 0},
        {false, false, true, 0.0f, 0},
        {false, false, false, -1.0f, 1}, // the touch begins
        {false, false, false, -1.0f, 1}, // and is seen ending
    };
    for (const Frame& f : expected) {
        // Input is read after the step and before the next BeforeFrame, because down and up are
        // seen for one frame only.
        ASSERT_EQ(player.BeforeFrame(h.world(), driver), ScriptPlayer::Status::Running);
        h.Step();
        EXPECT_EQ(input.GetKeyDown("Space"), f.down) << h.world().time().frameCount;
        EXPECT_EQ(input.GetKey("Space"), f.held) << h.world().time().frameCount;
        EXPECT_EQ(input.GetKeyUp("Space"), f.up) << h.world().time().frameCount;
        EXPECT_EQ(input.GetAxis("Horizontal"), f.axis) << h.world().time().frameCount;
        EXPECT_EQ(input.touchCount(), f.touches) << h.world().time().frameCount;
    }
    // The fifth call finds no commands left, so the script took exactly the four frames in the
    // table.
    EXPECT_EQ(player.BeforeFrame(h.world(), driver), ScriptPlayer::Status::Finished);
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(ScriptParse, UnknownKeyIsABadLine) {
    Harness h;
    ScriptPlayer player;
    // Key names are checked while loading, so a misspelt one fails before any frame runs.
    EXPECT_FALSE(player.Load("key Spacebar\n", "t.txt"));
    EXPECT_TRUE(h.log().ContainsPart("script t.txt:1: key: unknown key \"Spacebar\""));
}

TEST(ScriptParse, ALeadingByteOrderMarkIsNotACommand) {
    Harness h;
    ScriptPlayer player;
    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // "f" of "frames" would become part of \xBF.
    ASSERT_TRUE(player.Load("\xEF\xBB\xBF"
                            "frames 2\nquit\n",
                            "bom.txt"));
    ASSERT_EQ(player.commands().size(), 2u);
    EXPECT_EQ(player.commands()[0].line, 1);
    EXPECT_EQ(h.ErrorCount(), 0);
}

// A root canvas, and a 200×100 control on it that takes presses (an Image) at `pos`.
engine::SceneObject& AddCanvas(engine::World& w) {
    auto& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    return canvas;
}
// Two controls made with the default position and the fixed size overlap exactly, and the one made
// later lies on top. The tests use this to cover one control with another.
engine::SceneObject& AddControl(engine::World& w, engine::SceneObject& canvas, const char* name,
                                glm::vec2 pos = {}) {
    auto& o = w.CreateObject(name, &canvas);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta({200, 100});
    // The Image is what takes the press; a control with only a RectTransform is refused, as "Bare"
    // shows further down.
    o.AddComponent<engine::Image>();
    return o;
}

TEST(ScriptPlay, UpReachesItsDownEvenOnceTheControlIsCovered) {
    // `down Fire`, then the control is covered (a gun running dry mid-hold puts a panel over
    // it): `up Fire` must still release the press, or the button stays held.
    Harness h;
    engine::World& w = h.world();
    engine::SceneObject& canvas = AddCanvas(w);
    engine::Button& fire = AddControl(w, canvas, "Fire").AddComponent<engine::Button>();
    auto& cover = AddControl(w, canvas, "Cover");
    // Hidden at first, so that "down Fire" finds its button uncovered.
    cover.SetActive(false);
    h.Step();
    ScriptPlayer player;
    ASSERT_TRUE(player.Load("down Fire\nframes 1\nup Fire\nframes 1\n", "hold.txt"));
    engine::WorldScriptDriver driver(w);
    bool covered = false;
    while (player.BeforeFrame(w, driver) == ScriptPlayer::Status::Running) {
        w.Step(h.dt());
        // Waits until the press has reached the button, then covers it once, before the script
        // gets to "up Fire".
        if (!covered && fire.isPressed()) {
            cover.SetActive(true);
            covered = true;
        }
    }
    // Guards the check on isPressed below, which would also hold if the button had never been
    // pressed.
    EXPECT_TRUE(covered);
    EXPECT_EQ(player.status(), ScriptPlayer::Status::Finished) << h.log().Entries().back().text;
    EXPECT_FALSE(fire.isPressed());
    EXPECT_EQ(h.ErrorCount(), 0);
}

TEST(ScriptPlay, ControlsGoThroughUiHitTesting) {
    Harness h;
    engine::World& w = h.world();
    engine::SceneObject& canvas = AddCanvas(w);
    int clicks = 0;
    // The controls are 200 wide and their centres 800 apart, so Cover, placed at 400, lies over
    // Hidden and leaves Fire free.
    AddControl(w, canvas, "Fire", {-400, 0})
        .AddComponent<engine::Button>()
        .onClick.AddListener([&] { ++clicks; });
    AddControl(w, canvas, "Hidden", {400, 0}).AddComponent<engine::Button>();
    AddControl(w, canvas, "Cover", {400, 0}); // drawn later, so on top
    auto& bare = w.CreateObject("Bare", &canvas);
    bare.AddComponent<engine::RectTransform>();
    h.Step();

    EXPECT_TRUE(h.Click("Fire"));
    EXPECT_EQ(clicks, 1);
    struct Case {
        const char* control;
        const char* error;
    };
    // Three different refusals: another control lies on top, nothing at the centre takes a press,
    // and no active control has the name.
    const Case cases[] = {
        {"Hidden", "click Hidden: \"Hidden\" is covered by \"Canvas/Cover\""},
        {"Bare", "click Bare: \"Bare\" takes no press at its centre"},
        {"Nothing", "click Nothing: no active control named \"Nothing\" — is its panel shown?"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(h.Click(c.control));
        EXPECT_TRUE(h.log().ContainsPart(c.error)) << c.control;
    }
}

} // namespace
