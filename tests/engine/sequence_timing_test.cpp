// Sequences: Wait in scaled time, Wait(0), NextFrame, WaitUntil, nesting, and ending with the
// owner's deactivation or destruction or StopAllSequences.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sequence/sequence.h"
#include "engine/sequence/sequence_scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

// This value has no exact float form, so sums of it can land slightly beside the waits they should
// match.
constexpr float kDt = 1.0f / 60.0f;

/// Notes the frame of every resume point it reaches.
class Sequencer : public Behaviour {
public:
    std::vector<std::int64_t> marks;
    bool flag = false;
    // Tick counts before it waits, so n steps after its start the value is n + 1.
    int ticks = 0;

    void Mark() { marks.push_back(world().time().frameCount); }

    // Leaves two marks, whose difference is the length of the wait in frames.
    Sequence WaitOnce(float seconds) {
        Mark();
        co_await Wait(seconds);
        Mark();
    }
    // Leaves n + 1 marks: one at the start and one after each wait.
    Sequence NextFrames(int n) {
        Mark();
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Mark();
        }
    }
    Sequence UntilFlag() {
        Mark();
        // The predicate reads flag through this, so the component has to exist for as long as the
        // sequence can be polled.
        co_await WaitUntil([this] { return flag; });
        Mark();
    }
    // Has no end of its own; it stops only when something outside the loop ends it, which makes
    // ticks a measure of how long it lived.
    Sequence Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    Sequence Inner(float seconds) {
        Mark();
        co_await Wait(seconds);
        Mark();
    }
    // The co_return makes this a coroutine although it never waits, so it covers awaiting a
    // sequence that finishes at once.
    Sequence Instant() {
        Mark();
        co_return;
    }
    // A full run leaves nine marks: two from the first Inner, one from Instant, three from Middle
    // with its own Inner, and three from Outer itself.
    Sequence Outer() {
        co_await Inner(0.1f);
        Mark();
        co_await Instant();
        Mark();
        co_await Middle();
        Mark();
    }
    Sequence Middle() {
        co_await Inner(0.0f);
        co_await NextFrame();
        Mark();
    }
    // The call does not cut the body short: the code runs on to the next co_await and is ended
    // there, so the second Mark must not be reached.
    Sequence StopsItself() {
        Mark();
        StopAllSequences();
        co_await NextFrame();
        Mark();
    }
    // The first wait moves the deactivation into a resume made by the frame loop, instead of the
    // StartSequence call.
    Sequence DeactivatesItself() {
        Mark();
        co_await NextFrame();
        gameObject().SetActive(false);
        co_await NextFrame();
        Mark();
    }
    std::vector<int> resumed; // which Named sequence resumed, in order
    Sequence Named(int id, float seconds) {
        co_await Wait(seconds);
        resumed.push_back(id);
    }
    // Waits first so that the exception leaves a resume during World::Step and not the
    // StartSequence call.
    Sequence Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    World world;
    CurrentWorldScope scope{world};
    Sequencer* seq = nullptr;

    void SetUp() override {
        seq = &world.CreateObject("Seq").AddComponent<Sequencer>();
        // Puts the world on frame 1, which is why the expected marks below begin with 1.
        world.Step(kDt);
    }
    void Steps(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    // Counts the sequences of the whole world, not those of one behaviour.
    std::size_t Running() { return world.GetOrAddSystem<SequenceScheduler>().runningCount(); }
};

TEST_F(SequenceTest, WaitResumesAfterItsScaledSecondsDespiteFloatSums) {
    struct Case {
        float seconds, dt;
        int frames; // frames after the one it started in
    };
    // Waits round up to whole frames: 0.017 s is just over one step of about 0.01667 s and needs
    // 2, while 0.001 s still takes 1. A wait that is a multiple of the step, such as 0.3 s at 0.1
    // s, must not slip to an extra frame through float error.
    const Case cases[] = {
        {0.2f, kDt, 12},   {0.5f, kDt, 30},      {1.0f, kDt, 60},  {0.3f, 0.1f, 3},
        {0.25f, 0.05f, 5}, {0.0f, kDt, 1},       {0.001f, kDt, 1}, {0.017f, kDt, 2},
        {2.0f, kDt, 120},  {0.1f, 1.0f / 30, 3}, {0.7f, 0.1f, 7},
    };
    for (const Case& k : cases) {
        seq->marks.clear();
        seq->StartSequence(seq->WaitOnce(k.seconds));
        ASSERT_EQ(seq->marks.size(), 1u) << "runs to its first wait at once";
        const std::int64_t started = seq->marks[0];
        // Stops one frame short of the expected one, so a resume that is early and one that is
        // late both fail.
        Steps(k.frames - 1, k.dt);
        EXPECT_EQ(seq->marks.size(), 1u) << k.seconds << " s at dt " << k.dt << ": resumed early";
        world.Step(k.dt);
        ASSERT_EQ(seq->marks.size(), 2u) << k.seconds << " s at dt " << k.dt << ": not resumed";
        EXPECT_EQ(seq->marks[1] - started, k.frames) << k.seconds << " s at dt " << k.dt;
    }
}

// Sequences due in the same frame resume in the order they were started, whatever ended
// before them.
TEST_F(SequenceTest, SequencesDueTogetherResumeInStartOrder) {
    // At 60 steps a second, number 1 is due after 6 steps, number 4 after 12, and 2, 3 and 5
    // together after 30. Numbers 1 and 4 leave the scheduler first, from the front and the middle,
    // so filling a gap with the last entry would disturb the order of the rest.
    seq->StartSequence(seq->Named(1, 0.1f));
    seq->StartSequence(seq->Named(2, 0.5f));
    seq->StartSequence(seq->Named(3, 0.5f));
    seq->StartSequence(seq->Named(4, 0.2f));
    seq->StartSequence(seq->Named(5, 0.5f));
    Steps(40);
    EXPECT_EQ(seq->resumed, (std::vector<int>{1, 4, 2, 3, 5}));
}

TEST_F(SequenceTest, SequenceStartedInStartOrUpdateCountsFromThatFrame) {
    struct Starter : Behaviour {
        Sequencer* target = nullptr;
        bool inStart = true;
        void Start() override {
            if (inStart)
                target->StartSequence(target->WaitOnce(0.2f));
        }
        void Update() override {
            // WaitOnce marks as soon as it is started, so the empty check lets Update start it
            // just once.
            if (!inStart && target->marks.empty())
                target->StartSequence(target->WaitOnce(0.2f));
        }
    };
    for (const bool inStart : {true, false}) {
        seq->marks.clear();
        auto& s = world.CreateObject("Starter").AddComponent<Starter>();
        // These assignments come after AddComponent, so the test relies on Start running later, in
        // the first step; before that, target is still null.
        s.target = seq;
        s.inStart = inStart;
        // One step to run Start or Update, then 12 more for the 0.2 s.
        Steps(13);
        ASSERT_EQ(seq->marks.size(), 2u) << (inStart ? "Start" : "Update");
        EXPECT_EQ(seq->marks[1] - seq->marks[0], 12) << (inStart ? "Start" : "Update");
        world.Destroy(&s.gameObject());
        world.Step(kDt);
    }
}

TEST_F(SequenceTest, NextFrameAndWaitZeroResumeEachFollowingFrame) {
    seq->StartSequence(seq->NextFrames(3));
    Steps(3);
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(SequenceTest, WaitUntilResumesInTheFirstLaterFrameThePredicateHolds) {
    seq->flag = true; // already true: still waits for the next frame
    seq->StartSequence(seq->UntilFlag());
    EXPECT_EQ(seq->marks.size(), 1u);
    world.Step(kDt);
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1, 2}));
    seq->flag = false;
    seq->marks.clear();
    seq->StartSequence(seq->UntilFlag());
    // The second run marks frame 2; five steps with the predicate false reach frame 7, and the
    // flag set after them is seen on frame 8.
    Steps(5);
    EXPECT_EQ(seq->marks.size(), 1u);
    seq->flag = true;
    world.Step(kDt);
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{2, 8}));
}

TEST_F(SequenceTest, NestedSequencesRunToTheirEndInsideTheCaller) {
    seq->StartSequence(seq->Outer());
    // Inner marks at once (frame 1); its 0.1 s ends on frame 7; Outer goes on in that frame.
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1}));
    Steps(6);
    // Inner's end, Outer, Instant (no wait), Outer, then Middle's Inner starts.
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1, 7, 7, 7, 7, 7}));
    Steps(2); // Inner(0) resumes on 8, Middle's NextFrame on 9, then Outer ends.
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1, 7, 7, 7, 7, 7, 8, 9, 9}));
    EXPECT_EQ(Running(), 0u);
}

// A wait counts on the clock of the world that runs the sequence, also when another world is
// current where it starts (a nested sequence's wait included).
TEST_F(SequenceTest, WaitsCountOnTheirOwnWorldsClock) {
    // This clock is about 1.67 s ahead. A wait that took its start time from here but was checked
    // against the fixture's world would end far later than frame 7.
    World other;
    for (int i = 0; i < 100; ++i)
        other.Step(kDt);
    {
        CurrentWorldScope elsewhere(other);
        seq->StartSequence(seq->WaitOnce(0.1f));
        seq->StartSequence(seq->Outer());
    }
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1, 1}));
    Steps(6);
    // The six marks on frame 7 are one from WaitOnce and five from Outer, whose first wait sits
    // inside the nested Inner.
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1, 1, 7, 7, 7, 7, 7, 7}))
        << "both 0.1 s waits end on frame 7 of this world";
}

TEST_F(SequenceTest, DeactivationEndsTheSequenceForGood) {
    struct Case {
        bool parent; // deactivate the parent instead of the object itself
        bool sameFrame;
    };
    for (const Case k : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SceneObject& parent = world.CreateObject("Parent");
        auto& s = world.CreateObject("Ticker", &parent).AddComponent<Sequencer>();
        SceneObject& toggled = k.parent ? parent : s.gameObject();
        s.StartSequence(s.Tick());
        // One tick at the start and one in each of three steps give 4, the value that must not
        // grow again.
        Steps(3);
        EXPECT_EQ(s.ticks, 4);
        toggled.SetActive(false);
        // With sameFrame the object is off and on again before the next step, so a scheduler that
        // only looked at the active state while stepping would miss it.
        if (!k.sameFrame)
            Steps(2);
        toggled.SetActive(true);
        Steps(3);
        EXPECT_EQ(s.ticks, 4) << "parent " << k.parent << " same frame " << k.sameFrame;
        world.Destroy(&parent);
        world.Step(kDt);
    }
    EXPECT_EQ(Running(), 0u);
}

TEST_F(SequenceTest, DestructionEndsTheSequence) {
    for (const bool componentOnly : {false, true}) {
        auto& s = world.CreateObject("Ticker").AddComponent<Sequencer>();
        s.StartSequence(s.Tick());
        world.Step(kDt);
        const int* ticks = &s.ticks;
        EXPECT_EQ(*ticks, 2);
        if (componentOnly) {
            world.Destroy(&s);
        } else {
            world.Destroy(&s.gameObject());
        }
        // The component may be gone from here on, so the result is read from the scheduler's count
        // and not from s.
        Steps(3);
        EXPECT_EQ(Running(), 0u) << "component only " << componentOnly;
    }
}

TEST_F(SequenceTest, SequenceThatDeactivatesItsObjectEnds) {
    seq->StartSequence(seq->DeactivatesItself());
    // Frame 1 marks, frame 2 deactivates the object, and the remaining steps would expose a wrong
    // resume.
    Steps(4);
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(SequenceTest, TimeScaleZeroFreezesWaits) {
    seq->StartSequence(seq->WaitOnce(0.5f));
    Steps(10);
    world.time().timeScale = 0.0f;
    Steps(300);
    EXPECT_EQ(seq->marks.size(), 1u);
    world.time().timeScale = 1.0f;
    // The wait needs 30 steps of scaled time. Ten passed before the freeze and none during it, so
    // these 19 make 29 and the next step completes it.
    Steps(19);
    EXPECT_EQ(seq->marks.size(), 1u);
    world.Step(kDt);
    EXPECT_EQ(seq->marks.size(), 2u);
}

TEST_F(SequenceTest, StopAllSequencesFromOutsideEndsOnlyThatBehavioursSequences) {
    auto& other = world.CreateObject("Other").AddComponent<Sequencer>();
    seq->StartSequence(seq->Tick());
    seq->StartSequence(seq->NextFrames(10));
    other.StartSequence(other.Tick());
    world.Step(kDt);
    seq->StopAllSequences();
    Steps(3);
    // One tick at the start and one in the single step before the stop; the other behaviour keeps
    // going and reaches 1 + 4 = 5.
    EXPECT_EQ(seq->ticks, 2);
    EXPECT_EQ(seq->marks.size(), 2u);
    EXPECT_EQ(other.ticks, 5);
}

TEST_F(SequenceTest, SequenceStoppingItsOwnBehaviourEndsAtItsNextWait) {
    seq->StartSequence(seq->Tick());
    seq->StartSequence(seq->StopsItself());
    Steps(3);
    EXPECT_EQ(seq->marks, (std::vector<std::int64_t>{1}));
    // Tick was started first and is stopped before any step, so only its initial count remains.
    EXPECT_EQ(seq->ticks, 1);
    EXPECT_EQ(Running(), 0u);
    // From a resume inside the frame loop too.
    struct Later : Sequencer {
        Sequence StopAfterAFrame() {
            co_await NextFrame();
            Mark();
            StopAllSequences();
            co_await NextFrame();
            Mark();
        }
    };
    auto& later = world.CreateObject("Later").AddComponent<Later>();
    // Started before the sequence that stops everything, so on the frame of the stop one entry has
    // already been resumed and the scheduler's list changes while it is being worked through.
    later.StartSequence(later.Tick());
    later.StartSequence(later.StopAfterAFrame());
    Steps(4);
    // The three steps above ended on frame 4, so the sequence starts there, resumes and marks on
    // frame 5, and gets no further.
    EXPECT_EQ(later.marks, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(SequenceTest, InactiveObjectCannotStartASequence) {
    auto sink = std::make_shared<MemorySink>();
    Log::AddSink(sink);
    seq->gameObject().SetActive(false);
    // Calling WaitOnce only creates the sequence. Its body runs once StartSequence accepts it, so
    // a refused start leaves no mark at all.
    seq->StartSequence(seq->WaitOnce(0.0f));
    seq->gameObject().SetActive(true);
    // The object is active again for these steps, which shows that a refused start is dropped and
    // not kept for later.
    Steps(2);
    Log::RemoveSink(sink);
    EXPECT_TRUE(seq->marks.empty());
    EXPECT_EQ(sink->ErrorCount(), 1);
}

TEST_F(SequenceTest, ExceptionEndsTheSequenceAndTheFrameGoesOn) {
    auto sink = std::make_shared<MemorySink>();
    Log::AddSink(sink);
    seq->StartSequence(seq->Throws());
    // Started after the throwing sequence, so it is resumed after it on frame 2; its 1 + 3 ticks
    // show that the exception did not cost it that frame.
    seq->StartSequence(seq->Tick());
    Steps(3);
    Log::RemoveSink(sink);
    EXPECT_EQ(sink->ErrorCount(), 1);
    EXPECT_EQ(seq->ticks, 4);
    EXPECT_EQ(Running(), 1u);
}

} // namespace
} // namespace engine
