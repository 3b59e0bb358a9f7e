// Files a scene loaded in the background reads while it waits: every resource its build reads
// (lists, inactive objects, templates built in place and their overrides) is read on a worker
// and cached before the swap, so the swap frame reads none; a missing or bad file is reported
// once; a world torn down mid-way stops the worker; a fixed-step run swaps in the frame it is
// allowed with everything cached.
#include "engine/core/component.h"
#include "engine/core/resource.h"
#include "engine/core/world.h"
#include "engine/platform/file_reader.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_preloader.h"
#include "tests/support/harness.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

// Holds no data. A type of its own is enough to register a loader for it and to compare the loaded
// objects by pointer.
class CountedClip : public Resource {};

// What the clip loader was asked for, and on which thread. Loaders are process-wide, so the
// record is too; each test starts it afresh.
struct LoaderCalls {
    // Guards all the fields below: the loader writes them on the worker while a test polls them
    // from the main thread.
    std::mutex mutex;
    std::vector<std::string> files;
    int onMainThread = 0;
    std::thread::id mainThread;
    // Sleep for each file, which keeps the worker busy long enough for a test to act in the middle
    // of its run.
    std::chrono::milliseconds delay{0};

    // Has to be called from the test's own thread, because it takes the calling thread as the main
    // one.
    void Reset(std::chrono::milliseconds perFile = std::chrono::milliseconds(0)) {
        std::lock_guard lock(mutex);
        files.clear();
        onMainThread = 0;
        mainThread = std::this_thread::get_id();
        delay = perFile;
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return files.size();
    }
};
LoaderCalls& Calls() {
    static LoaderCalls calls;
    return calls;
}

// Notes the request before it opens the file, so files that fail to load are counted as well. Null
// tells Resources that the load failed.
std::shared_ptr<Resource> LoadCountedClip(const std::string& file) {
    LoaderCalls& calls = Calls();
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(calls.mutex);
        // Only the file name is kept, so the record can be compared with kRead whatever the
        // temporary folder is called.
        calls.files.push_back(std::filesystem::path(file).filename().string());
        if (std::this_thread::get_id() == calls.mainThread)
            ++calls.onMainThread;
        // Copied under the lock and slept on after it, so count() is not held up while a slow file
        // loads.
        delay = calls.delay;
    }
    std::this_thread::sleep_for(delay);
    std::string text;
    if (!Files().Read(file, text) || text == "bad")
        return nullptr;
    return std::make_shared<CountedClip>();
}

// One single field and one list, the two forms in which a component can name a resource.
class ClipHolder : public Component {
public:
    std::shared_ptr<const CountedClip> clip;
    std::vector<std::shared_ptr<const CountedClip>> takes;
};

// Covers the places a resource name can hide: a list, an inactive object and its child, an
// override on a template instance. Shot is named twice and must be read once; Missing has no file,
// so it never reaches the loader.
constexpr const char* kRange = R"({"scene": "Range", "objects": [
  {"name": "Gun", "components": [{"type": "ClipHolder", "clip": "Clip/Shot",
                                  "takes": ["Clip/Take1", "Clip/Take2", "Clip/Shot"]}]},
  {"name": "Hidden", "active": false, "components": [{"type": "ClipHolder", "clip": "Clip/Reload"}],
   "children": [{"name": "Deeper", "components": [{"type": "ClipHolder", "clip": "Clip/Empty"}]}]},
  {"template": "Holster", "name": "Holster1", "active": false,
   "overrides": {"ClipHolder": {"clip": "Clip/Draw"}}},
  {"name": "Broken", "components": [{"type": "ClipHolder", "clip": "Clip/Bad"}]},
  {"name": "Gone", "components": [{"type": "ClipHolder", "clip": "Clip/Missing"}]}
]})";
constexpr const char* kHolster = R"({"template": "Holster", "object": {"name": "Holster",
  "components": [{"type": "ClipHolder", "clip": "Clip/Holster"}]}})";
// Read by the build: the template's own field is read before its instance's override.
const std::vector<std::string> kRead = {"Shot.clip",  "Take1.clip",   "Take2.clip", "Reload.clip",
                                        "Empty.clip", "Holster.clip", "Draw.clip",  "Bad.clip"};

class FilePreloadTest : public ::testing::Test {
protected:
    FilePreloadTest() {
        TypeRegistry& r = TypeRegistry::Instance();
        // The registry lives as long as the process while the fixture is built for each test, so
        // the type is registered only the first time.
        if (r.BeginModule("file_preload_tests"))
            r.Component<ClipHolder>("ClipHolder")
                .Field("clip", &ClipHolder::clip)
                .Field("takes", &ClipHolder::takes);
        Resources::RegisterLoader(typeid(CountedClip), {"clip"}, &LoadCountedClip);
        // Clears what the test before left in the shared record and sets its delay back to zero.
        Calls().Reset();
        std::filesystem::create_directories(dir / "Clip");
        for (const std::string& file : kRead)
            std::ofstream(dir / "Clip" / file) << (file == "Bad.clip" ? "bad" : "ok");
        for (int i = 0; i < kSlow; ++i)
            std::ofstream(dir / "Clip" / fmt::format("Slow{}.clip", i)) << "ok";
        // h and dir are already built here, since their initialisers run before the constructor's
        // body.
        Add(*h);
    }
    ~FilePreloadTest() override {
        // The world goes first, so its worker is done before the files it may be reading are
        // deleted.
        h.reset();
        std::error_code ec;
        // The error code form does not throw when a file cannot be removed, which matters inside a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
    void Add(test::Harness& harness) {
        harness.world().GetSystem<Resources>()->AddSearchPath(dir.string());
        harness.scenes()->RegisterSceneText("Range", kRange);
        EXPECT_TRUE(harness.scenes()->templates().AddFromText("Holster", kHolster));
        std::string slow = R"({"scene": "Slow", "objects": [)";
        // Doubled braces stand for single ones in the format text. The first argument puts a comma
        // before every object but the first.
        for (int i = 0; i < kSlow; ++i)
            slow += fmt::format(
                R"({}{{"name": "S{}", "components": [{{"type": "ClipHolder", "clip": "Clip/Slow{}"}}]}})",
                i ? ", " : "", i, i);
        harness.scenes()->RegisterSceneText("Slow", slow + "]}");
    }
    ScenePreloader& preloader() { return *h->world().GetSystem<ScenePreloader>(); }
    // Counts log entries that hold the text, so a test can tell a message logged once from one
    // repeated.
    int LinesWith(const std::string& part) {
        int n = 0;
        for (const auto& e : h->log().Entries())
            n += e.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // At 20 ms a file this makes about 400 ms of reading, plenty of time to tear the world down in
    // between.
    static constexpr int kSlow = 20;
    // Declared before h, because the constructor needs both and members are built in this order.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      fmt::format("gunstand-file-preload-{}", ::getpid());
    std::unique_ptr<test::Harness> h = std::make_unique<test::Harness>();
};

TEST_F(FilePreloadTest, EveryFileTheBuildReadsIsCachedFromTheWorkerBeforeTheSwap) {
    auto load = h->scenes()->LoadSceneAsync("Range");
    // Set before the first step, so the scene cannot swap in while the test waits for the files.
    load->allowSceneActivation = false;
    // Every file the build reads, and the missing one, cached as known missing.
    const int cached = static_cast<int>(kRead.size()) + 1;
    // 8 files plus the missing one make 9. A name known to be missing counts as done, or the wait
    // would never end.
    ASSERT_TRUE(h->StepUntil([&] { return preloader().filesPreloaded() == cached; }));
    EXPECT_EQ(preloader().filesPending(), 0u);
    // 8 and not 9: the loader is not called for a name without a file.
    EXPECT_EQ(Calls().count(), kRead.size());
    h->Step(3);
    EXPECT_NE(h->scenes()->activeSceneName(), "Range") << "still held";

    load->allowSceneActivation = true;
    // A single step has to be enough for the swap, as everything it needs is in the cache.
    h->Step();
    ASSERT_EQ(h->scenes()->activeSceneName(), "Range");
    // Nothing read in the swap frame, or ever on the main thread; each file once.
    std::vector<std::string> files = Calls().files;
    // Both lists are sorted because only the set of files matters, not the order the worker took
    // them in.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = kRead;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(Calls().onMainThread, 0);
    // The built components hold the cached objects.
    Resources& resources = *h->world().GetSystem<Resources>();
    const ClipHolder* gun = h->Find("Gun")->GetComponent<ClipHolder>();
    // Load returns the cached object, so equal pointers prove the build took it from the cache
    // too.
    EXPECT_EQ(gun->clip, resources.Load<CountedClip>("Clip/Shot"));
    ASSERT_EQ(gun->takes.size(), 3u);
    EXPECT_EQ(gun->takes[2], gun->clip);
    // The override wins on the built component, although the template's own Holster clip was read
    // as well.
    EXPECT_EQ(h->Find("Holster1")->GetComponent<ClipHolder>()->clip,
              resources.Load<CountedClip>("Clip/Draw"));
    // A missing and a bad file: Resources' line once each, though the build asked again.
    EXPECT_EQ(LinesWith("resource 'Clip/Missing' not found"), 1);
    EXPECT_EQ(LinesWith("resource 'Clip/Bad': could not load"), 1);
    // Still 8 after the build and the Load calls above, so neither one led to another read.
    EXPECT_EQ(Calls().count(), kRead.size());
}

TEST_F(FilePreloadTest, AFixedStepRunAllowedAsTheReadEndsWaitsForTheFilesAndSwapsInThatFrame) {
    // 5 ms for each of the 8 files makes about 40 ms, so files can still be waiting when the swap
    // is allowed.
    Calls().Reset(std::chrono::milliseconds(5));
    auto load = h->scenes()->LoadSceneAsync("Range");
    load->allowSceneActivation = false;
    ASSERT_TRUE(h->StepUntil([&] { return load->progress >= 0.9f; }));
    load->allowSceneActivation = true;
    // This one step has to wait for the worker. Swapping before it ends would make the build read
    // files on the main thread, which the checks below rule out.
    h->Step();
    ASSERT_EQ(h->scenes()->activeSceneName(), "Range");
    EXPECT_EQ(preloader().filesPending(), 0u);
    EXPECT_EQ(Calls().count(), kRead.size());
    EXPECT_EQ(Calls().onMainThread, 0);
    EXPECT_EQ(LinesWith("resource 'Clip/Missing' not found"), 1);
}

TEST_F(FilePreloadTest, AWorldTornDownMidwayStopsTheWorkerAfterItsCurrentFile) {
    Calls().Reset(std::chrono::milliseconds(20));
    auto load = h->scenes()->LoadSceneAsync("Slow");
    load->allowSceneActivation = false;
    // The loader counts a file before it sleeps, so the worker is still inside an early file when
    // this returns.
    ASSERT_TRUE(h->StepUntil([&] { return Calls().count() >= 1; }));
    // Destroys the world in the middle of the load. The fixture's destructor resets h again, which
    // does nothing on an empty pointer.
    h.reset();
    // Taken after the teardown, so a file that was being read at that moment is already in the
    // number.
    const std::size_t read = Calls().count();
    EXPECT_LT(read, static_cast<std::size_t>(kSlow));
    // Three times the delay of one file: a worker still running would add to the count in this
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Calls().count(), read) << "nothing read once the world is gone";
}

TEST_F(FilePreloadTest, FilesAlreadyCachedAreNotReadAgain) {
    Resources& resources = *h->world().GetSystem<Resources>();
    // Loaded on the main thread before the scene asks for it, so it is in the cache when the
    // preload starts.
    const auto shot = resources.Load<CountedClip>("Clip/Shot");
    ASSERT_NE(shot, nullptr);
    // Forgets that first read, so the count below is the preload's own.
    Calls().Reset();
    auto load = h->scenes()->LoadSceneAsync("Range");
    load->allowSceneActivation = false;
    // 8 here is the seven files left to read plus the missing one; Shot is not counted because it
    // was there already.
    ASSERT_TRUE(h->StepUntil(
        [&] { return preloader().filesPreloaded() == static_cast<int>(kRead.size()); }));
    load->allowSceneActivation = true;
    h->Step();
    EXPECT_EQ(Calls().count(), kRead.size() - 1);
    // The component holds the very object loaded before the scene, not a second copy.
    EXPECT_EQ(h->Find("Gun")->GetComponent<ClipHolder>()->clip, shot);
}

} // namespace
} // namespace engine
