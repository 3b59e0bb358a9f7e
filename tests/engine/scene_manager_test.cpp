// Scene manager: plain loads swap at the end of the frame, kept objects survive, bad or
// missing scenes change nothing, background loads are held until allowed, and a scene swapped
// in is first drawn after its Starts ran.
#include "engine/scene/scene_manager.h"

#include "engine/render/renderer.h"
#include "tests/engine/scene_test_types.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace engine::scene_test {
namespace {

// The tests tell which scene is in place by looking for FromA or FromB. Loading by name only
// checks and queues the scene; World::Step runs the frame's updates on the old one and swaps at
// the end, while LoadFromText and LoadSceneNow swap at once. An async load adds a handle whose
// flags and progress are followed from frame to frame.
constexpr const char* kSceneA = R"({"scene": "A", "objects": [
  {"name": "FromA", "components": [{"type": "TestThing"}]}]})";
constexpr const char* kSceneB = R"({"scene": "B", "objects": [
  {"name": "FromB", "components": [{"type": "TestThing", "target": "FromB/Child"}],
   "children": [{"name": "Child"}]}]})";

// Lets a test look at the world from inside a frame's Update, before the swap at the end of that
// frame.
class Probe : public Behaviour {
public:
    std::function<void()> onUpdate;
    void Update() override {
        // The component exists before its callback is assigned, and calling an empty std::function
        // throws.
        if (onUpdate)
            onUpdate();
    }
};

// Hides its object at Start, as content does with what only some screens show.
class HideAtStart : public Behaviour {
public:
    // The object is active when the scene is built and goes inactive only here, so a frame drawn
    // before Start would still show it.
    void Start() override { gameObject().SetActive(false); }
};

class SceneManagerTest : public SceneFixture {
protected:
    // Every test starts with A in place and B known by name but not loaded.
    SceneManagerTest() {
        scenes.RegisterSceneText("A", kSceneA);
        scenes.RegisterSceneText("B", kSceneB);
        EXPECT_TRUE(scenes.LoadFromText("A", kSceneA));
    }

    // Steps until `done` holds (the worker thread needs real time), at most a few seconds.
    bool StepUntil(const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds costs no frame. 2000
        // rounds of at least 1 ms give a limit of two seconds or slightly more.
        for (int i = 0; i < 2000 && !done(); ++i) {
            world.Step(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more to tell success from running out of rounds, so the condition must be
        // free of side effects.
        return done();
    }

    SceneManager& scenes = world.AddSystem<SceneManager>(world);
};

TEST_F(SceneManagerTest, PlainLoadReplacesEverythingNotKeptAtTheEndOfTheFrame) {
    SceneObject& kept = world.CreateObject("Kept");
    world.DontDestroyOnLoad(&kept);
    // Only the parent is marked as kept; the child survives through it.
    SceneObject& keptChild = world.CreateObject("KeptChild", &kept);
    world.CreateObject("MadeByCode");
    // Runs in Update after the load was asked for: the old scene is still all there.
    bool oldSceneSeenInUpdate = false;
    kept.AddComponent<Probe>().onUpdate = [&] {
        // Assigned anew in each Update, not latched, so the check has to come before the last
        // Step, whose Update finds the old scene gone and stores false.
        oldSceneSeenInUpdate = world.Find("FromA") && world.Find("MadeByCode");
    };
    world.Step(kDt);
    // True means the scene was found and accepted; nothing is swapped until the next Step ends.
    ASSERT_TRUE(scenes.LoadScene("B"));
    EXPECT_NE(world.Find("FromA"), nullptr);
    EXPECT_EQ(world.Find("FromB"), nullptr);
    world.Step(kDt);
    EXPECT_TRUE(oldSceneSeenInUpdate);
    EXPECT_EQ(world.Find("FromA"), nullptr);
    EXPECT_EQ(world.Find("MadeByCode"), nullptr);
    // Compares addresses: the same object must survive, not a new one of the same name.
    EXPECT_EQ(world.Find("Kept"), &kept);
    EXPECT_EQ(world.Find("KeptChild"), &keptChild);
    SceneObject* b = world.Find("FromB");
    ASSERT_NE(b, nullptr);
    auto* thing = b->GetComponent<TestThing>();
    EXPECT_EQ(thing->awakes, 1);
    // B is built after this frame's Update pass, so it has been awakened but not yet updated.
    EXPECT_EQ(thing->updates, 0);
    EXPECT_TRUE(thing->targetAtAwake);
    EXPECT_EQ(scenes.activeSceneName(), "B");
    EXPECT_EQ(b->sceneId(), scenes.activeSceneId());
    // Objects made by code from now on belong to B and go with it.
    EXPECT_EQ(world.CreateObject("Later").sceneId(), scenes.activeSceneId());
    world.Step(kDt);
    EXPECT_EQ(thing->updates, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneManagerTest, MissingOrBadScenesChangeNothing) {
    // Registering the text raises no error here; the unknown field comes out when the scene is
    // loaded.
    scenes.RegisterSceneText("Broken", R"({"scene": "Broken", "objects": [
      {"name": "X", "components": [{"type": "TestThing", "sped": 1}]}]})");
    struct Case {
        const char* scene;
        const char* error;
    } cases[] = {
        {"Nowhere", "LoadScene: no scene named \"Nowhere\""},
        {"Broken", "Broken.json:2:58: unknown field \"sped\""},
    };
    for (const Case& c : cases) {
        log->Clear();
        EXPECT_FALSE(scenes.LoadScene(c.scene));
        // Gives a swap queued by mistake the chance to happen before the world is checked.
        world.Step(kDt);
        ASSERT_EQ(Errors().size(), 1u) << c.scene;
        EXPECT_EQ(Errors()[0].rfind(c.error, 0), 0u) << Errors()[0];
        EXPECT_NE(world.Find("FromA"), nullptr);
        EXPECT_EQ(world.Find("X"), nullptr);
        EXPECT_EQ(scenes.activeSceneName(), "A");
    }
}

TEST_F(SceneManagerTest, LoadSceneTextBuildsAWorldDirectly) {
    World other;
    // The fixture has a world of its own, so the second one is made current for the rest of this
    // test.
    CurrentWorldScope otherScope(other);
    EXPECT_TRUE(LoadSceneText(other, kSceneB, "B"));
    EXPECT_NE(other.Find("Child"), nullptr);
    // The test adds no SceneManager to this world; LoadSceneText has to see to that itself.
    EXPECT_EQ(other.GetSystem<SceneManager>()->activeSceneName(), "B");
    // The text breaks off after the brace, and the failed load must leave B's objects standing.
    EXPECT_FALSE(LoadSceneText(other, "{", "B"));
    EXPECT_NE(other.Find("FromB"), nullptr);
}

class SceneAsyncTest : public SceneManagerTest {
protected:
    // Each stream is a temporary that closes at the end of its statement, so both files are fully
    // written before the folder is added.
    SceneAsyncTest() {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "C.json") << R"({"scene": "C", "objects": [
          {"name": "FromC", "components": [{"type": "TestThing"}]}]})";
        std::ofstream(dir / "Bad.json") << "{\"scene\": \"Bad\", \"objects\": [\n  {\"name\": 1}]}";
        scenes.AddSceneFolder(dir.string());
    }
    ~SceneAsyncTest() override { std::filesystem::remove_all(dir); }

    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / fmt::format("scene_async_{}", ::getpid());
};

TEST_F(SceneAsyncTest, HeldUntilAllowedThenSwappedAtTheEndOfAFrame) {
    auto load = scenes.LoadSceneAsync("C");
    // Set before the first Step, because a load that is allowed may swap at the end of any frame.
    load->allowSceneActivation = false;
    EXPECT_FALSE(load->isDone);
    // 0.9 means read and ready; the last tenth comes with the swap.
    ASSERT_TRUE(StepUntil([&] { return load->progress >= 0.9f; }));
    // Ready but held: progress stops at 0.9 and the old scene stays, frame after frame.
    for (int i = 0; i < 5; ++i)
        world.Step(kDt);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(world.Find("FromA"), nullptr);
    EXPECT_EQ(world.Find("FromC"), nullptr);
    EXPECT_EQ(scenes.activeSceneName(), "A");

    load->allowSceneActivation = true;
    bool oldSceneSeenInUpdate = false;
    SceneObject& kept = world.CreateObject("Kept");
    world.DontDestroyOnLoad(&kept);
    // Update in the frame that swaps must still find the old scene, just as with a plain load.
    kept.AddComponent<Probe>().onUpdate = [&] { oldSceneSeenInUpdate = world.Find("FromA"); };
    world.Step(kDt);
    EXPECT_TRUE(oldSceneSeenInUpdate);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(world.Find("FromA"), nullptr);
    ASSERT_NE(world.Find("FromC"), nullptr);
    EXPECT_EQ(world.Find("FromC")->GetComponent<TestThing>()->updates, 0);
    EXPECT_EQ(world.Find("Kept"), &kept);
    EXPECT_EQ(scenes.activeSceneName(), "C");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneAsyncTest, LoadSceneNowReadsAFolderSceneAtOnce) {
    // No Step follows: the file is read and the scene swapped inside the call.
    EXPECT_TRUE(scenes.LoadSceneNow("C"));
    EXPECT_NE(world.Find("FromC"), nullptr);
    EXPECT_EQ(world.Find("FromA"), nullptr);
    EXPECT_FALSE(scenes.LoadSceneNow("Bad"));
    // Bad.json is refused before anything is torn down, so C stays.
    EXPECT_NE(world.Find("FromC"), nullptr);
    EXPECT_EQ(scenes.activeSceneName(), "C");
}

TEST_F(SceneAsyncTest, AllowedLoadSwapsWithoutBeingTouched) {
    auto load = scenes.LoadSceneAsync("C");
    ASSERT_TRUE(StepUntil([&] { return load->isDone; }));
    EXPECT_NE(world.Find("FromC"), nullptr);
    EXPECT_EQ(world.Find("FromA"), nullptr);
}

TEST_F(SceneAsyncTest, FixedStepRunsWaitForAnAllowedLoadButNotForAHeldOne) {
    // With waiting on, a Step does not end before an allowed load has finished, so single Steps
    // replace StepUntil and the outcome does not depend on the speed of the worker thread.
    scenes.SetWaitForAllowedLoads(true);
    // Allowed from the start: in place at the end of the very first frame, however slow the read.
    auto allowed = scenes.LoadSceneAsync("C");
    world.Step(kDt);
    EXPECT_TRUE(allowed->isDone);
    EXPECT_NE(world.Find("FromC"), nullptr);
    // Bad files are waited for too: the failure shows in that same frame.
    auto bad = scenes.LoadSceneAsync("Bad");
    world.Step(kDt);
    EXPECT_TRUE(bad->failed);
    // Held: frames go on without waiting, and the first allowed frame swaps.
    auto held = scenes.LoadSceneAsync("B");
    // Must come before the next Step, which would otherwise wait for B and swap it in.
    held->allowSceneActivation = false;
    for (int i = 0; i < 3; ++i)
        world.Step(kDt);
    EXPECT_EQ(scenes.activeSceneName(), "C");
    held->allowSceneActivation = true;
    world.Step(kDt);
    EXPECT_EQ(scenes.activeSceneName(), "B");
}

TEST_F(SceneAsyncTest, FailedLoadsAreDoneFailedAndLeaveTheScene) {
    struct Case {
        const char* scene;
        const char* error;
    } cases[] = {
        {"Bad", "Bad.json:2:12: expected a name text"},
        {"Nowhere", "LoadSceneAsync: no scene named \"Nowhere\""},
    };
    for (const Case& c : cases) {
        log->Clear();
        auto load = scenes.LoadSceneAsync(c.scene);
        // A failed load counts as done too, so code that waits on isDone does not wait forever.
        ASSERT_TRUE(StepUntil([&] { return load->isDone; }));
        EXPECT_TRUE(load->failed);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(c.error), std::string::npos) << Errors()[0];
        EXPECT_NE(world.Find("FromA"), nullptr);
        EXPECT_EQ(scenes.activeSceneName(), "A");
    }
}

TEST_F(SceneAsyncTest, WorldTornDownWhileALoadRuns) {
    auto world2 = std::make_unique<World>();
    auto& manager = world2->AddSystem<SceneManager>(*world2);
    manager.AddSceneFolder(dir.string());
    auto load = manager.LoadSceneAsync("C");
    // No Step has run since the request, so the load cannot have been swapped in. The manager
    // reference dangles from here on, but the handle can still be read.
    world2.reset();
    EXPECT_FALSE(load->isDone);
}

TEST_F(SceneAsyncTest, ASwappedInSceneIsFirstDrawnAsItsStartsLeaveIt) {
    RegisterEngineTypes();
    // The registry is one object for the whole process, so the type is added only if BeginModule
    // agrees to open the module.
    if (TypeRegistry::Instance().BeginModule("scene_manager_tests"))
        TypeRegistry::Instance().Component<HideAtStart>("HideAtStart");
    scenes.RegisterSceneText("Flash", R"({"scene": "Flash", "objects": [
      {"name": "Camera", "components": [{"type": "Camera"}]},
      {"name": "Shown", "components": [{"type": "MeshRenderer"}]},
      {"name": "Flash", "components": [{"type": "MeshRenderer"}, {"type": "HideAtStart"}]}]})");
    // Added under the Renderer type, while the reference returned gives access to the list of what
    // each frame drew.
    auto& renderer = world.AddSystemAs<Renderer, HeadlessRenderer>();
    // Makes the async load finish within one Step, so both kinds of load can be checked by the
    // same loop.
    scenes.SetWaitForAllowedLoads(true);
    const std::function<void()> loads[] = {
        [&] { EXPECT_TRUE(scenes.LoadScene("Flash")); },
        [&] { scenes.LoadSceneAsync("Flash"); },
    };
    for (const auto& load : loads) {
        // Goes back to A before each round; otherwise Flash would still be active in the second
        // one and the name check would pass without a load.
        ASSERT_TRUE(scenes.LoadFromText("A", kSceneA));
        load();
        world.Step(kDt);
        ASSERT_EQ(scenes.activeSceneName(), "Flash");
        // The swap frame's draw: the object its Start hid is not in it, the other one is.
        EXPECT_EQ(renderer.frame().opaque.size(), 1u);
        // The object is still in the scene, but its Start has made it inactive, and Find is
        // expected to pass over it.
        EXPECT_FALSE(world.Find("Flash"));
        world.Step(kDt);
        EXPECT_EQ(renderer.frame().opaque.size(), 1u);
    }
    EXPECT_TRUE(Errors().empty());
}

} // namespace
} // namespace engine::scene_test
