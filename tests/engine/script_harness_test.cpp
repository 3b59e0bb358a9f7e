// The test harness: frame stepping, object lookup by path, its own log and static reset.
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

using engine::test::Harness;

// Advance turns seconds into whole steps of the current frame time: 1.0 s at 0.25 s a frame is
// four steps, taking the count from 3 to 7. SetDt therefore has to come before it.
TEST(Harness, StepsAndAdvancesWithTheFixedFrameTime) {
    Harness h;
    h.Step(3);
    EXPECT_EQ(h.world().time().frameCount, 3);
    h.SetDt(0.25f);
    h.Advance(1.0f);
    EXPECT_EQ(h.world().time().frameCount, 7);
    h.Advance(0.1f); // less than a frame still runs one
    EXPECT_EQ(h.world().time().frameCount, 8);
}

TEST(Harness, FindsByPathIncludingInactiveObjects) {
    Harness h;
    auto& first = h.world().CreateObject("Canvas");
    auto& second = h.world().CreateObject("Canvas");
    auto& panel = h.world().CreateObject("Panel", &second);
    auto& fire = h.world().CreateObject("Fire", &panel);
    panel.SetActive(false);
    EXPECT_EQ(h.Find("Canvas"), &first);
    // Both roots are called "Canvas" and the first has no children, so the lookup must try the
    // next root when a path breaks off. Panel is inactive, which must not hide it or Fire below
    // it.
    EXPECT_EQ(h.Find("Canvas/Panel/Fire"), &fire); // under the second root of that name
    EXPECT_EQ(h.Find("Canvas/Missing"), nullptr);
    EXPECT_EQ(h.Find("Nothing"), nullptr);
}

TEST(Harness, KeepsItsOwnLogLines) {
    auto outer = std::make_shared<engine::MemorySink>();
    engine::Log::AddSink(outer);
    {
        // The inner scope ends this harness before "after" is logged. Its sink is added beside the
        // outer one, which therefore counts both errors.
        Harness h;
        engine::Log::Error("inside");
        EXPECT_EQ(h.ErrorCount(), 1);
        EXPECT_TRUE(h.log().Contains("inside"));
    }
    engine::Log::Error("after");
    engine::Log::RemoveSink(outer);
    EXPECT_EQ(outer->ErrorCount(), 2);
    Harness fresh;
    EXPECT_EQ(fresh.ErrorCount(), 0);
}

TEST(Harness, InputHelpersReachTheInputSystem) {
    Harness h;
    ASSERT_NE(h.input(), nullptr);
    EXPECT_TRUE(h.PointerDown(1920.0f, 0.0f));
    EXPECT_TRUE(h.input()->GetMouseButtonDown(0));
    EXPECT_EQ(h.input()->mousePosition(), glm::vec2(1920.0f, 0.0f));
    EXPECT_TRUE(h.Axis("Vertical", 0.5f));
    EXPECT_FLOAT_EQ(h.input()->GetAxis("Vertical"), 0.5f);
    EXPECT_TRUE(h.Key("Escape"));
    EXPECT_TRUE(h.input()->GetKeyUp("Escape"));
    // The press takes one frame and Key takes two, down then up; Axis adds none.
    EXPECT_EQ(h.world().time().frameCount, 3);
    EXPECT_EQ(h.ErrorCount(), 0);
}

} // namespace
