// The loading screen through the real scene manager: a fixture scene from text with "Canvas" →
// "LoadingPanel" → "LoadingBarHolder" → "Value" and the dispatcher on "ButtonHandler", and a
// tiny "GamePlay" scene registered as text. The shared generator is seeded, so every run draws
// the same bar speeds.
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/sequence/sequence_scheduler.h"
#include "engine/ui/image.h"
#include "game/controls/dynamic_button_click.h"
#include "tests/game/game_fixture.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace game::test {
namespace {

constexpr const char* kGamePlayText = R"({"scene": "GamePlay", "objects": [{"name": "Range"}]})";

// What the fixture scene's "Canvas" holds.
enum class Panel {
    None,     // no "LoadingPanel" at all
    Hidden,   // the panel is there, inactive
    Shown,    // the panel is there, active
    NoHolder, // shown, without "LoadingBarHolder"
    NoValue,  // shown, the holder without "Value"
    NoImage,  // shown, "Value" without an Image
};

std::string MenuScene(Panel panel) {
    std::string value = R"({"name": "Value", "components": [{"type": "Image", "fillAmount": 0}]})";
    if (panel == Panel::NoImage)
        value = R"({"name": "Value"})";
    std::string holder = fmt::format(R"({{"name": "LoadingBarHolder", "children": [{}]}})",
                                     panel == Panel::NoValue ? "" : value);
    std::string loading = fmt::format(
        R"({{"name": "LoadingPanel", "active": {}, "children": [{}]}})",
        panel == Panel::Hidden ? "false" : "true", panel == Panel::NoHolder ? "" : holder);
    return fmt::format(R"({{"scene": "Menu", "objects": [
        {{"name": "Canvas", "children": [{}]}},
        {{"name": "ButtonHandler", "components": [{{"type": "DynamicButtonClick"}}]}}
    ]}})",
                       panel == Panel::None ? "" : loading);
}

class LoadingTest : public GameFixture {
protected:
    /// Loads the fixture scene (no frame run yet) with the gameplay scene registered.
    void Open(Panel panel) {
        h().scenes()->RegisterSceneText("GamePlay", kGamePlayText);
        ASSERT_TRUE(h().LoadScene(MenuScene(panel), "Menu"));
        world().random().Seed(20240601u);
        dispatcher = world().Find("ButtonHandler")->GetComponent<DynamicButtonClick>();
        loadingPanel = h().Find("Canvas/LoadingPanel");
        engine::SceneObject* value = h().Find("Canvas/LoadingPanel/LoadingBarHolder/Value");
        bar = value ? value->GetComponent<engine::Image>() : nullptr;
    }
    bool InGamePlay() { return h().scenes()->activeSceneName() == "GamePlay"; }
    /// Steps until the background read is done and waits only for activation (real time, as
    /// the read runs on a worker thread); false if it never got there.
    bool StepUntilReadyToActivate(const std::shared_ptr<engine::AsyncSceneLoad>& load) {
        for (int i = 0; i < 400 && load->progress < 0.9f; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h().Step();
        }
        return load->progress >= 0.9f;
    }

    engine::Ref<DynamicButtonClick> dispatcher;
    engine::SceneObject* loadingPanel = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(LoadingTest, NothingLoadsWithoutAShownPanel) {
    for (Panel panel : {Panel::None, Panel::Hidden}) {
        SCOPED_TRACE(panel == Panel::None ? "no panel" : "hidden panel");
        Open(panel);
        h().Step(120);
        EXPECT_FALSE(dispatcher->loadStarted);
        EXPECT_EQ(dispatcher->async, nullptr);
        EXPECT_EQ(dispatcher->percentage, 0.0f);
        if (bar) {
            EXPECT_EQ(bar->fillAmount, 0.0f) << "the bar does not move";
        }
        EXPECT_EQ(h().scenes()->activeSceneName(), "Menu");
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(LoadingTest, TheLoadStartsOnceAndHidingNeitherRestartsItNorResetsTheBar) {
    Open(Panel::Hidden);
    h().Step(5);
    loadingPanel->SetActive(true);
    h().Step();
    ASSERT_TRUE(dispatcher->loadStarted) << "started in the first shown frame";
    const std::shared_ptr<engine::AsyncSceneLoad> load = dispatcher->async;
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->allowSceneActivation);
    EXPECT_GT(dispatcher->percentage, 0.0f);
    h().Step(30);

    loadingPanel->SetActive(false);
    const float held = dispatcher->percentage;
    const float fill = bar->fillAmount;
    EXPECT_FLOAT_EQ(fill, held / 100.0f);
    h().Step(60);
    EXPECT_EQ(dispatcher->percentage, held) << "a hidden bar does not advance";
    EXPECT_EQ(bar->fillAmount, fill);

    loadingPanel->SetActive(true);
    h().Step();
    EXPECT_GT(dispatcher->percentage, held) << "it goes on from where it was";
    EXPECT_LT(dispatcher->percentage, held + 30.0f / 60.0f + 1e-3f);
    EXPECT_EQ(dispatcher->async, load) << "no second load";
    EXPECT_FALSE(InGamePlay());
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(LoadingTest, TheFramePastAHundredShowsItsValueThenTheBarHoldsAtFull) {
    Open(Panel::Shown);
    h().Step();
    dispatcher->percentage = 99.0f;
    // The frame's speed is the generator's next draw: a frame of 2 / speed seconds adds 2.
    engine::Random next = world().random();
    const float speed = next.Range(5.0f, 30.0f);
    h().SetDt(2.0f / speed);
    h().Step();
    // No check comes due in these frames (each waits 0.4 s), so the scene stays.
    ASSERT_TRUE(dispatcher);
    EXPECT_NEAR(dispatcher->percentage, 101.0f, 1e-3f);
    EXPECT_NEAR(bar->fillAmount, 1.01f, 1e-5f);
    h().SetDt(1.0f / 60.0f);
    h().Step();
    ASSERT_TRUE(dispatcher);
    EXPECT_EQ(dispatcher->percentage, 100.0f);
    EXPECT_EQ(bar->fillAmount, 1.0f);
    h().Step();
    ASSERT_TRUE(dispatcher);
    EXPECT_EQ(dispatcher->percentage, 100.0f);
}

TEST_F(LoadingTest, ActivationWaitsForAFullBarThoughTheSceneIsReadyLongBefore) {
    Open(Panel::Shown);
    h().Step();
    const std::shared_ptr<engine::AsyncSceneLoad> load = dispatcher->async;
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(StepUntilReadyToActivate(load));
    ASSERT_LT(dispatcher->percentage, 50.0f) << "ready while the bar is short of half";

    int framesFull = 0; // seen full without the new scene in place
    int frames = 0;
    while (!InGamePlay() && ++frames < 60 * 20) {
        h().Step();
        if (InGamePlay())
            break;
        if (dispatcher->percentage < 100.0f) {
            ASSERT_FALSE(load->allowSceneActivation) << "at " << dispatcher->percentage;
        } else {
            ++framesFull;
        }
    }
    ASSERT_TRUE(InGamePlay());
    EXPECT_LE(framesFull, 1) << "the activation comes within a frame of the bar filling";
    EXPECT_GT(frames, 60 * 3) << "never before about 3.3 s";
    EXPECT_TRUE(load->isDone);

    // The new scene replaced the old one; the dispatcher and its sequences went with it.
    EXPECT_FALSE(dispatcher);
    EXPECT_EQ(world().Find("ButtonHandler"), nullptr);
    EXPECT_EQ(h().Find("Canvas"), nullptr);
    EXPECT_NE(world().Find("Range"), nullptr);
    h().Step(); // sequences of a destroyed owner are dropped at the next frame's sequence phase
    EXPECT_EQ(world().GetSystem<engine::SequenceScheduler>()->runningCount(), 0u);
    h().Step(30);
    EXPECT_TRUE(InGamePlay());
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(LoadingTest, ABarFullAtTheFirstCheckIsFollowedByTheActivationThen) {
    Open(Panel::Hidden);
    h().Step();
    dispatcher->percentage = 100.0f;
    loadingPanel->SetActive(true);
    h().Step();
    const double shown = world().time().time;
    const std::shared_ptr<engine::AsyncSceneLoad> load = dispatcher->async;
    ASSERT_NE(load, nullptr);
    while (!load->allowSceneActivation && world().time().time - shown < 1.0)
        h().Step();
    ASSERT_TRUE(load->allowSceneActivation);
    // The first check's two waits, 0.1 s and 0.3 s, each resume on the frame they come due.
    const double allowed = world().time().time - shown;
    EXPECT_GE(allowed, 0.4 - 1e-4);
    EXPECT_LE(allowed, 0.4 + 2.0 * h().dt());

    for (int i = 0; i < 400 && !InGamePlay(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h().Step();
    }
    EXPECT_TRUE(InGamePlay());
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(LoadingTest, AMissingBarIsOneErrorAndTheLoadGoesOn) {
    struct Case {
        Panel panel;
        const char* name;
    };
    const Case cases[] = {
        {Panel::NoHolder, "no holder"}, {Panel::NoValue, "no Value"}, {Panel::NoImage, "no Image"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h().log().Clear();
        Open(c.panel);
        h().Step(60);
        EXPECT_EQ(h().ErrorCount(), 1);
        EXPECT_TRUE(h().log().ContainsPart("LoadingBarHolder/Value"));
        EXPECT_TRUE(dispatcher->loadStarted);
        EXPECT_NE(dispatcher->async, nullptr);
        EXPECT_GT(dispatcher->percentage, 0.0f);
    }
}

} // namespace
} // namespace game::test
