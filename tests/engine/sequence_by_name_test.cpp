// Calls by registered method name: Invoke after a delay, StartSequence with one argument.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/sequence/sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Every frame count expected here follows from this step: a delay of 0.2 s is 12 steps, 0.5 s is
// 30.
constexpr float kDt = 1.0f / 60.0f;

class Caller : public Behaviour {
public:
    std::vector<std::string> calls;
    // Filled by Ping alone, so it stays empty while sequences add to calls.
    std::vector<std::int64_t> callFrames;

    void Ping() {
        calls.push_back("Ping");
        callFrames.push_back(world().time().frameCount);
    }
    // Runs Ping directly in the current frame, then queues Ping rather than itself, so the chain
    // ends after one repeat.
    void PingAgain() {
        Ping();
        Invoke("Ping", 0.0f);
    }
    Sequence WithBool(bool v) { return Record(v ? "true" : "false"); }
    Sequence WithInt(int v) { return Record(std::to_string(v)); }
    // std::to_string prints six decimals, so 2.5 gives "2.500000" and the cut to four characters
    // leaves "2.50".
    Sequence WithFloat(float v) { return Record(std::to_string(v).substr(0, 4)); }
    Sequence WithText(std::string v) { return Record(v); }
    Sequence NoArg() { return Record("none"); }

    // Lookups by name find only what is listed here. Ping and PingAgain return void and suit
    // Invoke; the others return a Sequence and suit StartSequence.
    static void Register(TypeRegistry& r) {
        r.Component<Caller>("SequenceByNameCaller")
            .Method("Ping", &Caller::Ping)
            .Method("PingAgain", &Caller::PingAgain)
            .Method("WithBool", &Caller::WithBool)
            .Method("WithInt", &Caller::WithInt)
            .Method("WithFloat", &Caller::WithFloat)
            .Method("WithText", &Caller::WithText)
            .Method("NoArg", &Caller::NoArg);
    }

private:
    // The text is taken by value because the coroutine still needs it after the wait, when a
    // reference to the caller's temporary would dangle.
    Sequence Record(std::string what) {
        calls.push_back(what);
        co_await Wait(0.0f);
        calls.push_back(what + " done");
    }
};

class ByNameTest : public ::testing::Test {
protected:
    // The registry is a singleton that outlives each fixture, so registration happens once per
    // suite and only when BeginModule accepts the module name.
    static void SetUpTestSuite() {
        TypeRegistry& r = TypeRegistry::Instance();
        if (r.BeginModule("tests.sequence_by_name"))
            Caller::Register(r);
    }
    void SetUp() override {
        Log::AddSink(sink);
        caller = &world.CreateObject("Caller").AddComponent<Caller>();
        // This first step brings the frame count to 1 before any test body runs.
        world.Step(kDt);
    }
    // The log is shared by all tests, so a sink left in it would go on collecting their messages.
    void TearDown() override { Log::RemoveSink(sink); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }

    World world;
    // Must be declared after world: members are destroyed in reverse order, so the scope ends
    // while its world still exists.
    CurrentWorldScope scope{world};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    Caller* caller = nullptr;
};

TEST_F(ByNameTest, InvokeCallsTheMethodAfterItsDelay) {
    struct Case {
        float delay;
        int frames;
    };
    // Zero, negative and one-step delays all mean the next frame, never the current call.
    for (const Case k :
         {Case{0.0f, 1}, Case{-1.0f, 1}, Case{0.2f, 12}, Case{0.5f, 30}, Case{kDt, 1}}) {
        caller->calls.clear();
        caller->callFrames.clear();
        const std::int64_t from = world.time().frameCount;
        caller->Invoke("Ping", k.delay);
        EXPECT_TRUE(caller->IsInvoking("Ping"));
        EXPECT_FALSE(caller->IsInvoking("PingAgain"));
        // For a one-frame case this is zero steps, so the check below shows that Invoke itself
        // does not call the method.
        Steps(k.frames - 1);
        EXPECT_TRUE(caller->calls.empty()) << "delay " << k.delay;
        world.Step(kDt);
        ASSERT_EQ(caller->callFrames.size(), 1u) << "delay " << k.delay;
        EXPECT_EQ(caller->callFrames[0] - from, k.frames) << "delay " << k.delay;
        EXPECT_FALSE(caller->IsInvoking("Ping"));
    }
    EXPECT_EQ(sink->ErrorCount(), 0);
}

TEST_F(ByNameTest, InvokeFromAnInvokedMethodRunsNextFrame) {
    caller->Invoke("PingAgain", 0.0f);
    // PingAgain runs on frame 2 and its queued Ping on frame 3; the third step shows that nothing
    // further was queued.
    Steps(3);
    EXPECT_EQ(caller->callFrames, (std::vector<std::int64_t>{2, 3}));
}

TEST_F(ByNameTest, InvokeIsSkippedWhenTheObjectIsGone) {
    for (const bool componentOnly : {false, true}) {
        Caller& doomed = world.CreateObject("Doomed").AddComponent<Caller>();
        doomed.Invoke("Ping", 0.1f);
        if (componentOnly) {
            world.Destroy(&doomed);
        } else {
            world.Destroy(&doomed.gameObject());
        }
        // The delay of 0.1 s would end after 6 steps, so 10 steps go well past the moment of the
        // call.
        Steps(10);
    }
    EXPECT_EQ(sink->ErrorCount(), 0);
}

TEST_F(ByNameTest, CancelInvokeAndTimeScaleZero) {
    caller->Invoke("Ping", 0.1f);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking("Ping"));
    Steps(10);
    EXPECT_TRUE(caller->calls.empty());
    world.time().timeScale = 0.0f;
    caller->Invoke("Ping", 0.1f);
    // No scaled time passes in these 100 steps, so the full 0.1 s, or 6 steps, is still left
    // afterwards.
    Steps(100);
    EXPECT_TRUE(caller->calls.empty());
    world.time().timeScale = 1.0f;
    Steps(6);
    EXPECT_EQ(caller->calls.size(), 1u);
}

TEST_F(ByNameTest, UnknownMethodsAreReportedAndSkipped) {
    caller->Invoke("Nope", 0.0f);
    caller->StartSequence("Nope", MethodArg::Int(1));
    caller->StartSequence("Ping", MethodArg{}); // not a sequence
    Steps(2);
    // One error for each of the three calls above. They are counted after two steps, so the test
    // does not fix when each is logged.
    EXPECT_EQ(sink->ErrorCount(), 3);
    EXPECT_TRUE(sink->ContainsPart("\"Nope\""));
    EXPECT_TRUE(caller->calls.empty());
}

TEST_F(ByNameTest, StartSequenceByNamePassesItsOneArgument) {
    struct Case {
        const char* method;
        MethodArg arg;
        const char* recorded;
    };
    // Arguments are converted to the parameter's type: 3.9 is cut to 3, not rounded to 4, and the
    // text "1" becomes true.
    const Case cases[] = {
        {"WithBool", MethodArg::Bool(true), "true"}, {"WithBool", MethodArg::Text("1"), "true"},
        {"WithInt", MethodArg::Int(-7), "-7"},       {"WithInt", MethodArg::Text("12"), "12"},
        {"WithInt", MethodArg::Float(3.9f), "3"},    {"WithFloat", MethodArg::Float(2.5f), "2.50"},
        {"WithFloat", MethodArg::Int(4), "4.00"},    {"WithText", MethodArg::Text("hi"), "hi"},
        {"WithText", MethodArg::Int(5), "5"},        {"NoArg", MethodArg{}, "none"},
    };
    for (const Case& k : cases) {
        caller->calls.clear();
        caller->StartSequence(k.method, k.arg);
        ASSERT_EQ(caller->calls.size(), 1u) << k.method << " runs to its first wait at once";
        EXPECT_EQ(caller->calls[0], k.recorded) << k.method;
        // Ends the Wait(0) in Record, which adds its "done" entry, so no sequence from this case
        // is left to write into the next one.
        world.Step(kDt);
        EXPECT_EQ(caller->calls.size(), 2u) << k.method;
    }
    EXPECT_EQ(sink->ErrorCount(), 0);
}

} // namespace
} // namespace engine
