// Input: frame semantics of keys, mouse buttons and touches, pointer events, named axes.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_holds.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Drives the input system through a World and checks what each frame reports. Injected keys,
// pointer events and touches wait in order until a Step turns them into the state that the getters
// return, so the tests inject, step and then compare. The fixture holds the world, a reference to
// the input system inside it and a log sink, so that errors can be counted as well as states. Key
// and button readings are folded into one three-flag value and compared with four named states.
// Two later tests put a probe system behind the input system and a holder of keys from several
// sources in front of it.
constexpr float kDt = 1.0f / 60.0f;

// Defaulted equality lets one EXPECT_EQ check the three flags together, so a false edge fails the
// test even when the held flag is right.
struct KeyState {
    bool down, held, up;
    bool operator==(const KeyState&) const = default;
};

class InputTest : public ::testing::Test {
protected:
    // The input system is added in the initializer list, before the sink is attached, so error
    // counts start with what the test itself does.
    InputTest() : input(world.AddSystem<Input>()) { Log::AddSink(log); }
    // The log is reached through static calls and is shared by the tests, so the sink has to come
    // off here or it would go on collecting messages from the tests that follow.
    ~InputTest() override { Log::RemoveSink(log); }

    void Step() { world.Step(kDt); }

    KeyState KeyOf(std::string_view name) const {
        return {input.GetKeyDown(name), input.GetKey(name), input.GetKeyUp(name)};
    }
    KeyState ButtonOf(int b) const {
        return {input.GetMouseButtonDown(b), input.GetMouseButton(b), input.GetMouseButtonUp(b)};
    }

    // Must be declared before the reference below: members are initialized in declaration order,
    // and input is obtained by calling AddSystem on this world.
    World world;
    Input& input;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

// Flags are in the order down, held, up. A press frame counts as held too, while in the release
// frame held is already false.
constexpr KeyState kIdle{false, false, false};
constexpr KeyState kPressed{true, true, false};
constexpr KeyState kHeld{false, true, false};
constexpr KeyState kReleased{false, false, true};

// Walks one key through a full cycle. The down and up edges each last a single frame, and nothing
// changes between steps, whatever has been injected.
TEST_F(InputTest, KeyGoesDownHeldUpAcrossFrames) {
    input.InjectKeyDown("Space");
    EXPECT_EQ(KeyOf("Space"), kIdle) << "an injected key waits for the next frame";
    Step();
    EXPECT_EQ(KeyOf("Space"), kPressed);
    Step();
    EXPECT_EQ(KeyOf("Space"), kHeld);
    input.InjectKeyDown("Space"); // auto-repeat while held: not a new press
    Step();
    EXPECT_EQ(KeyOf("Space"), kHeld);
    input.InjectKeyUp("Space");
    Step();
    EXPECT_EQ(KeyOf("Space"), kReleased);
    Step();
    EXPECT_EQ(KeyOf("Space"), kIdle);
}

TEST_F(InputTest, EdgesInOneGapAreSpreadOverFramesInOrder) {
    // Press and release between two frames: down this frame, up the next, neither lost.
    input.InjectKeyDown("J");
    input.InjectKeyUp("J");
    input.InjectKeyDown("Escape"); // another key is not held back by J's release
    Step();
    EXPECT_EQ(KeyOf("J"), kPressed);
    EXPECT_EQ(KeyOf("Escape"), kPressed);
    Step();
    EXPECT_EQ(KeyOf("J"), kReleased);
    Step();
    EXPECT_EQ(KeyOf("J"), kIdle);

    // Release and press again while held: up, then down.
    input.InjectKeyUp("Escape");
    // Escape has stayed held since the first step of this test, so these two calls are real edges.
    // Each needs its own frame: merged into one, they would cancel out and the key would seem
    // never to have been let go.
    input.InjectKeyDown("Escape");
    Step();
    EXPECT_EQ(KeyOf("Escape"), kReleased);
    Step();
    EXPECT_EQ(KeyOf("Escape"), kPressed);
}

// Lookup ignores case, accepts Enter as a second name for Return, and has to match the whole name:
// F12 is a key, while F1x and Spacebar give None instead of the nearest shorter match.
TEST_F(InputTest, KeyNamesMapToOneKeyEach) {
    struct Case {
        std::string_view name;
        engine::Key key;
    };
    const Case cases[] = {
        {"Escape", Key::Escape},
        {"escape", Key::Escape},
        {"Space", Key::Space},
        {"Return", Key::Return},
        {"Enter", Key::Return},
        {"Delete", Key::Delete},
        {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},
        {"Left", Key::Left},
        {"Down", Key::Down},
        {"A", Key::A},
        {"j", Key::J},
        {"Z", Key::Z},
        {"0", Key::Num0},
        {"9", Key::Num9},
        {"F1", Key::F1},
        {"F12", Key::F12},
        {"F13", Key::None},
        {"F0", Key::None},
        {"", Key::None},
        {"?", Key::None},
        {"Spacebar", Key::None},
        {"F1x", Key::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFromName(c.name), c.key) << "'" << c.name << "'";
    // Round trip over the key values from 1 up. A key whose own name does not parse, or parses to
    // a different key, fails here even if it was never added to the table above.
    for (int k = 1; k < kKeyCount; ++k) {
        const auto key = static_cast<engine::Key>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
}

TEST_F(InputTest, UnknownKeyInjectionLogsAndReadsFalse) {
    input.InjectKeyDown("Hyper");
    Step();
    // Read before KeyOf asks for the unknown name three times, so the single error belongs to the
    // injection.
    EXPECT_EQ(log->ErrorCount(), 1);
    EXPECT_TRUE(log->ContainsPart("'Hyper'"));
    EXPECT_EQ(KeyOf("Hyper"), kIdle);
}

TEST_F(InputTest, MouseButtonsAndPointerEvents) {
    // The calls here give no button, and the checks below show that this means button 0.
    input.InjectPointerDown({100, 200});
    input.InjectPointerUp({110, 210});
    input.InjectPointerMove({500, 500}); // after the held-back release: must not jump ahead
    Step();
    EXPECT_EQ(ButtonOf(0), kPressed);
    EXPECT_EQ(ButtonOf(1), kIdle);
    EXPECT_EQ(input.mousePosition(), glm::vec2(100, 200));
    // ASSERT rather than EXPECT, because the next lines index the list and would read past its end
    // if it were empty.
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].kind, PointerEventKind::Down);
    EXPECT_TRUE(input.pointerEvents()[0].isMouse());
    EXPECT_EQ(input.pointerEvents()[0].position, glm::vec2(100, 200));

    Step();
    EXPECT_EQ(ButtonOf(0), kReleased);
    // The release and the move that waited behind it arrive together, in the order they were
    // injected. The last of them sets the mouse position, hence 500, 500 and not 110, 210.
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    EXPECT_EQ(input.pointerEvents()[0].kind, PointerEventKind::Up);
    EXPECT_EQ(input.pointerEvents()[0].position, glm::vec2(110, 210));
    EXPECT_EQ(input.pointerEvents()[1].kind, PointerEventKind::Move);
    EXPECT_EQ(input.mousePosition(), glm::vec2(500, 500));

    Step();
    EXPECT_EQ(ButtonOf(0), kIdle);
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_EQ(input.mousePosition(), glm::vec2(500, 500)) << "the position persists";

    input.InjectPointerDown({1, 1}, 1);
    input.InjectPointerUp({1, 1}, 0); // button 0 is not held: no up, no event
    // kMouseButtons is the first index out of range. The press is dropped with one logged error,
    // and as the total below is exactly one, the stray release of button 0 must have logged
    // nothing.
    input.InjectPointerDown({1, 1}, Input::kMouseButtons);
    Step();
    EXPECT_EQ(ButtonOf(1), kPressed);
    EXPECT_EQ(ButtonOf(0), kIdle);
    EXPECT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].button, 1);
    EXPECT_EQ(log->ErrorCount(), 1) << "out-of-range button";
    // Queries with an index outside the range, negative or too large, answer false.
    EXPECT_FALSE(input.GetMouseButton(-1));
    EXPECT_FALSE(input.GetMouseButtonDown(99));
}

TEST_F(InputTest, ManyMovesInOneFrameCoalesce) {
    // x runs from 0 to 999 and a single event must remain, holding the last position. Keeping the
    // first move instead would give x = 0.
    for (int i = 0; i < 1000; ++i)
        input.InjectPointerMove({float(i), 0});
    Step();
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].position, glm::vec2(999, 0));
}

TEST_F(InputTest, TouchPhasesBeganStationaryMovedEndedGone) {
    input.InjectTouchBegin(0, {10, 20});
    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10, 20));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].kind, PointerEventKind::Down);
    EXPECT_EQ(input.pointerEvents()[0].fingerId, 0);
    EXPECT_FALSE(input.pointerEvents()[0].isMouse());

    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(input.pointerEvents().empty());

    // The touch started the frame at (10, 20). The moves merge, and the delta covers both: (18,
    // 24) − (10, 20) = (8, 4), where the last move alone would give (3, 4).
    input.InjectTouchMove(0, {15, 20});
    input.InjectTouchMove(0, {18, 24});
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(18, 24));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(8, 4)) << "since the frame's start";

    // A frame without moves sets the delta back to zero, so code that adds up deltas does not
    // count the same motion twice.
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));

    input.InjectTouchEnd(0);
    Step();
    // An ended touch stays in the list for one more frame so that its Ended phase can be read. The
    // Step after that removes it.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(18, 24));
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].kind, PointerEventKind::Up);
    EXPECT_EQ(input.pointerEvents()[0].position, glm::vec2(18, 24));

    Step();
    EXPECT_EQ(input.touchCount(), 0);
    // With no touches left, index 0 is out of range. The dummy reads as Ended, so a caller that
    // skipped the count sees a finished touch and not an active one.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended) << "out of range reads a dummy";
}

TEST_F(InputTest, QuickTapAndFingersAreIndependent) {
    // Finger 3 has three edges queued and gets one per frame: Began, Ended, Began again. Finger 7
    // does not wait for them and begins in the first frame.
    input.InjectTouchBegin(3, {1, 1});
    input.InjectTouchEnd(3);           // a tap within one gap: began, then ended, then gone
    input.InjectTouchBegin(3, {2, 2}); // and the same finger again after it
    input.InjectTouchBegin(7, {5, 5});
    Step();
    ASSERT_EQ(input.touchCount(), 2);
    // GetTouch takes a position in the list, not a finger id.
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).fingerId, 7);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    Step();
    ASSERT_EQ(input.touchCount(), 2);
    // Once finger 3's ended touch is gone, finger 7 moves down to index 0 and the new touch of
    // finger 3 joins at the end. Indices shift between frames, so a touch has to be followed by
    // its fingerId.
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(1).fingerId, 3);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(2, 2));

    input.InjectTouchCancel(7);
    input.InjectTouchMove(42, {0, 0}); // unknown finger: ignored
    input.InjectTouchEnd(42);
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    // One event only, from the cancelled finger 7. The calls for finger 42 produce neither an
    // event nor, as checked below, an error.
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].kind, PointerEventKind::Cancel);
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(InputTest, TouchesBeyondTheLimitAreIgnored) {
    // Three fingers more than the limit begin within one gap, and the list must stop growing at
    // kMaxTouches.
    for (int f = 0; f < Input::kMaxTouches + 3; ++f)
        input.InjectTouchBegin(f, {0, 0});
    Step();
    EXPECT_EQ(input.touchCount(), Input::kMaxTouches);
}

TEST_F(InputTest, AxesFromKeysAndSources) {
    // An axis at rest and an axis nobody has fed both read 0, even before the first Step.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Nonexistent"), 0.0f);

    input.InjectKeyDown("Right");
    input.InjectKeyDown("W");
    Step();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    // Arrows and letters feed the same axes: Right gives +1 and A gives −1, which add up to 0. On
    // the other axis W is let go as Down is pressed, which gives −1.
    input.InjectKeyDown("A"); // left and right together cancel
    input.InjectKeyUp("W");
    input.InjectKeyDown("Down");
    Step();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), -1.0f);
    // The keys have to be up before the table below, or the keyboard's ±1 would outweigh the
    // values under test.
    input.InjectKeyUp("Right");
    input.InjectKeyUp("A");
    input.InjectKeyUp("Down");
    Step();

    struct Case {
        float script, joystick, expected;
    };
    // The value furthest from zero wins and keeps its sign: 0.3 against −0.8 gives −0.8. Results
    // stay within −1 to 1, so 2 reads as 1 and −5 as −1. NaN counts for nothing, which leaves the
    // joystick's 0.25.
    const Case cases[] = {
        {0.3f, -0.8f, -0.8f}, {0.9f, -0.2f, 0.9f},
        {2.0f, 0.0f, 1.0f},   {-5.0f, 0.5f, -1.0f},
        {0.0f, 0.0f, 0.0f},   {std::numeric_limits<float>::quiet_NaN(), 0.25f, 0.25f},
    };
    // There is no Step in this loop: axis values apply at once, unlike injected keys. Each call
    // also replaces what the same source set before, or the −5 would still show in the row of
    // zeros.
    for (const Case& c : cases) {
        input.SetAxis("Horizontal", c.script);
        input.SetAxisSource("joystick", "Horizontal", c.joystick);
        EXPECT_EQ(input.GetAxis("Horizontal"), c.expected) << c.script << " / " << c.joystick;
    }
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f) << "sources are per axis";

    input.SetAxisSource("gamepad", "Throttle", 0.4f); // any axis name can be fed
    EXPECT_EQ(input.GetAxis("Throttle"), 0.4f);

    input.SetAxisSource("joystick", "Horizontal", -0.5f);
    input.InjectKeyDown("Right"); // the keyboard's full deflection is the largest
    Step();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(InputTest, ReleaseAllEndsEverythingNextFrame) {
    input.InjectKeyDown("Space");
    input.InjectPointerDown({5, 5});
    input.InjectTouchBegin(1, {5, 5});
    Step();
    // Takes effect at the next Step like an injected event. Keys and buttons get an ordinary
    // release edge, while the touch ends as Canceled, so readers can tell it from a lifted finger.
    input.ReleaseAll();
    Step();
    EXPECT_EQ(KeyOf("Space"), kReleased);
    EXPECT_EQ(ButtonOf(0), kReleased);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

// A system added after Input (as the UI is) sees this frame's events in its own OnInput.
class EventProbe : public WorldSystem {
public:
    explicit EventProbe(Input& input) : input_(input) {}
    // Takes the count while the step is still running, which a check made after Step could not do.
    void OnInput(World&) override { seen = input_.pointerEvents().size(); }
    std::size_t seen = 0;

private:
    Input& input_;
};

TEST_F(InputTest, LaterSystemsSeeThisFramesPointerEvents) {
    // The fixture has already added Input, so this system comes second and runs after it.
    auto& probe = world.AddSystem<EventProbe>(input);
    input.InjectPointerDown({1, 2});
    input.InjectTouchBegin(0, {3, 4});
    Step();
    // One event from the mouse and one from the touch. The next step must give 0, which shows that
    // the list is emptied before later systems look at it.
    EXPECT_EQ(probe.seen, 2u);
    Step();
    EXPECT_EQ(probe.seen, 0u);
}

// Several sources behind one key: the key is held from the first press to the last release.
TEST_F(InputTest, KeyHoldsForwardTheFirstPressAndTheLastRelease) {
    struct Event {
        bool down;
        int source;
        KeyState after; // Space, the frame after the event
    };
    constexpr KeyState kPressed{true, true, false}, kHeld{false, true, false},
        kReleased{false, false, true};
    // In the second case the holders of Space go {0}, {0, 1}, {0}, {}. Only leaving and returning
    // to the empty set shows up as an edge; the changes in between read as plain held.
    const struct {
        const char* name;
        std::vector<Event> events;
    } cases[] = {
        {"one source", {{true, 0, kPressed}, {false, 0, kReleased}}},
        {"second source joins and leaves first",
         {{true, 0, kPressed}, {true, 1, kHeld}, {false, 1, kHeld}, {false, 0, kReleased}}},
        {"first source leaves first",
         {{true, 0, kPressed}, {true, 2, kHeld}, {false, 0, kHeld}, {false, 2, kReleased}}},
        {"a repeated press and a stray release change nothing",
         {{true, 1, kPressed}, {true, 1, kHeld}, {false, 3, kHeld}, {false, 1, kReleased}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The holder is new for each case but the input system is shared, so every case has to end
        // with Space released. The idle check after the loop confirms it before the next case
        // starts.
        KeyHolds holds;
        for (const Event& e : c.events) {
            if (e.down)
                holds.Down(input, e.source, Key::Space);
            else
                holds.Up(input, e.source, Key::Space);
            Step();
            EXPECT_EQ(KeyOf("space"), e.after);
        }
        Step();
        EXPECT_EQ(KeyOf("space"), kIdle);
    }

    // A source that goes away lets go of its keys; out-of-range sources are ignored.
    KeyHolds holds;
    holds.Down(input, 4, Key::Space);
    holds.Down(input, 4, Key::R);
    holds.Down(input, 0, Key::R);
    holds.Down(input, KeyHolds::kSources, Key::Q);
    Step();
    // Source 4 was the only holder of Space, so Space is released. R is still held by source 0 and
    // must show no edge at all.
    holds.ReleaseSource(input, 4);
    Step();
    EXPECT_EQ(KeyOf("space"), kReleased);
    EXPECT_EQ(KeyOf("r"), kHeld);
    EXPECT_EQ(KeyOf("q"), kIdle);
    EXPECT_FALSE(holds.Held(Key::Space));
    EXPECT_TRUE(holds.Held(Key::R));
}

} // namespace
} // namespace engine
