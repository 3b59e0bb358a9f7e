// Work that crosses threads, hammered in a loop (these tests also run under ThreadSanitizer, the
// tsan preset): background loads of the shipped scenes, several in flight at once, held, allowed,
// failing, and torn down with their world while the worker still reads; work posted to the main
// thread from other threads while the frame loop drains it.
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace game::test {
namespace {

class SceneLoadThreadsTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(h().scenes()->LoadSceneNow("Demo"));
    }
};

TEST_F(SceneLoadThreadsTest, ManyBackgroundLoadsInFlightWhileFramesRun) {
    engine::SceneManager& scenes = *h().scenes();
    for (int round = 0; round < 12; ++round) {
        // Three at once, swapped in the order asked; the last is held until the others are in.
        std::vector<std::shared_ptr<engine::AsyncSceneLoad>> loads;
        for (const char* name : {"Demo", "GunLineup", "GamePlay"})
            loads.push_back(scenes.LoadSceneAsync(name));
        loads[2]->allowSceneActivation = false;
        ASSERT_TRUE(h().StepUntil([&] {
            return loads[0]->isDone && loads[1]->isDone && loads[2]->progress >= 0.9f;
        })) << "round "
            << round;
        h().Step(2);
        EXPECT_FALSE(loads[2]->isDone);
        EXPECT_EQ(scenes.activeSceneName(), "GunLineup");
        loads[2]->allowSceneActivation = true;
        ASSERT_TRUE(h().StepUntil([&] { return loads[2]->isDone; })) << "round " << round;
        for (const auto& load : loads)
            EXPECT_FALSE(load->failed) << load->sceneName;
        EXPECT_EQ(scenes.activeSceneName(), "GamePlay");
        h().Step(3);
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

TEST_F(SceneLoadThreadsTest, WorldsTornDownWhileTheirLoadsRead) {
    for (int round = 0; round < 20; ++round) {
        auto other = std::make_unique<engine::World>();
        auto& scenes = other->AddSystem<engine::SceneManager>(*other);
        scenes.AddSceneFolder(GUNSTAND_SOURCE_DIR "/content/scenes");
        scenes.RegisterSceneText("Broken", "{\"scene\": \"Broken\", \"objects\": [{\"name\": 1}]}");
        auto load = scenes.LoadSceneAsync("GamePlay");
        auto broken = scenes.LoadSceneAsync("Broken");
        // Tear down at once on even rounds, after a few frames on odd ones.
        for (int frame = 0; frame < round % 2 * 3; ++frame)
            other->Step(1.0f / 60.0f);
        other.reset();
        // With no frame run, nothing could have swapped it in; after a few frames a quick worker
        // may have finished first, which is fine too.
        if (round % 2 == 0) {
            EXPECT_FALSE(load->isDone);
        }
        h().Step();
    }
}

TEST_F(SceneLoadThreadsTest, WorkPostedFromOtherThreadsRunsOnTheFrameLoopInOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                world().mainThread().Post([&, t, i] {
                    if (std::this_thread::get_id() != mainId)
                        ++offMain;
                    seen[static_cast<std::size_t>(t)].push_back(i);
                });
            ++finished;
        });
    ASSERT_TRUE(h().StepUntil([&] {
        if (finished < kThreads)
            return false;
        for (const auto& s : seen)
            if (s.size() < kEach)
                return false;
        return true;
    }));
    for (std::thread& p : posters)
        p.join();
    h().Step();
    EXPECT_EQ(offMain, 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(s[static_cast<std::size_t>(i)], i);
    }
}

} // namespace
} // namespace game::test
