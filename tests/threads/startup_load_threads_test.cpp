// The start-up read-ahead: the templates and the first scene's resources made on a worker while
// the main thread runs a world of its own, handed over once; the scene it feeds comes up as one
// built without it, and what is wrong with the content is reported as often as without it
// (also run under ThreadSanitizer, the tsan preset).
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/startup_load.h"
#include "engine/scene/state_dump.h"
#include "engine/scene/template_library.h"
#include "engine/scene/world_setup.h"
#include "game/game_types.h"
#include "tests/support/harness.h"
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::test::Harness;

engine::WorldSetup ShippedSetup(const std::string& prefs) {
    return engine::WorldSetup::ForContent(
        GUNSTAND_SOURCE_DIR "/content",
        {GUNSTAND_SOURCE_DIR "/content", GUNSTAND_BINARY_DIR "/assets"}, prefs);
}

std::string TempFolder(const std::string& what) {
    const fs::path dir =
        fs::temp_directory_path() / ("gunstand-startup-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// The main thread runs a world on the shipped splash (decoding, logging and reading the type
// registry) while the worker reads the same content; some read-aheads are never taken.
TEST(StartupLoadThreadsTest, ReadAheadWhileTheMainThreadRunsAWorld) {
    game::RegisterGameTypes();
    Harness h;
    ASSERT_TRUE(h.scenes()->LoadSceneNow("Splash"));
    const std::string prefs = TempFolder("prefs");
    const std::size_t templates = h.scenes()->templates().size();
    ASSERT_GT(templates, 0u);
    auto* mine = h.world().GetSystem<engine::Resources>();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        engine::WorldSetup setup = ShippedSetup(prefs);
        engine::StartupLoad ahead(setup, "Splash");
        h.Step(3);
        mine->Load<engine::Sprite>("Texture/SplashLogo")->Decode();
        if (round % 3 == 2)
            continue; // dropped untaken: the destructor waits for the worker
        ahead.TakeInto(setup);
        ASSERT_NE(setup.templates, nullptr);
        EXPECT_EQ(setup.templates->size(), templates);
        ASSERT_NE(setup.resources, nullptr);
        // Decoded on the worker, and the worker's own: the running world's sprite is another.
        auto logo = setup.resources->Load<engine::Sprite>("Texture/SplashLogo");
        ASSERT_NE(logo, nullptr);
        EXPECT_TRUE(logo->HasPixels());
        EXPECT_NE(logo, mine->Load<engine::Sprite>("Texture/SplashLogo"));
        ahead.TakeInto(setup); // a second take changes nothing
        EXPECT_NE(setup.templates, nullptr);
    }
    EXPECT_EQ(h.ErrorCount(), 0);
    fs::remove_all(prefs);
}

// The shipped splash, stepped alike with and without the read-ahead: the same objects, fields
// and registries, and its images already decoded before its first frame.
TEST(StartupLoadThreadsTest, TheSplashComesUpAsWithoutTheReadAhead) {
    game::RegisterGameTypes();
    engine::Json dumps[2];
    for (const Harness::Systems systems :
         {Harness::Systems::Standard, Harness::Systems::StandardReadAhead}) {
        const bool ahead = systems == Harness::Systems::StandardReadAhead;
        SCOPED_TRACE(ahead ? "read ahead" : "plain");
        Harness h(systems);
        h.world().random().Seed(3u);
        auto* resources = h.world().GetSystem<engine::Resources>();
        ASSERT_EQ(resources->cachedCount() > 0, ahead);
        ASSERT_TRUE(h.scenes()->LoadSceneNow("Splash"));
        // A headless world never decodes: only the worker did.
        EXPECT_EQ(resources->Load<engine::Sprite>("Texture/SplashLogo")->HasPixels(), ahead);
        h.Step(90);
        EXPECT_EQ(h.ErrorCount(), 0);
        dumps[ahead ? 1 : 0] = engine::DumpState(h.world());
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

// A small content folder with one thing wrong in each case: the lines logged with the
// read-ahead are the lines logged without it, each as often.
class StartupLoadContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        engine::TypeRegistry::Instance().ResetStatics();
        dir_ = TempFolder("content");
        Write("config/content.json",
              R"({"sceneFolders": ["scenes"], "templateFolders": ["templates"]})");
        Write("templates/Badge.json", R"({"template": "Badge", "object": {"name": "Badge",
          "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "Texture/CartridgeFull"}]}})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((fs::path(dir_) / file).parent_path());
        std::ofstream(fs::path(dir_) / file, std::ios::binary) << text;
    }
    // The error and warning lines of loading `scene` and running three frames, sorted.
    std::vector<std::string> Run(const std::string& scene, bool ahead) {
        auto log = std::make_shared<engine::MemorySink>();
        engine::Log::AddSink(log);
        {
            engine::World world;
            engine::CurrentWorldScope current(world);
            engine::WorldSetup setup = engine::WorldSetup::ForContent(
                dir_, {dir_, GUNSTAND_BINARY_DIR "/assets"}, dir_ + "/prefs");
            if (ahead) {
                engine::StartupLoad load(setup, scene);
                load.TakeInto(setup);
            }
            engine::AddStandardSystems(world, std::move(setup));
            world.GetSystem<engine::SceneManager>()->LoadSceneNow(scene);
            for (int i = 0; i < 3; ++i)
                world.Step(1.0f / 60.0f);
            world.Clear();
        }
        engine::Log::RemoveSink(log);
        std::vector<std::string> lines;
        for (const auto& e : log->Entries())
            if (e.level != engine::LogLevel::Info)
                lines.push_back(e.text);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    std::string dir_;
};

TEST_F(StartupLoadContentTest, WhatIsWrongIsReportedAsOftenAsWithoutTheReadAhead) {
    const std::string image = R"({"name": "I", "components": [{"type": "RectTransform"},
                                   {"type": "Image", "sprite": "Texture/)";
    const std::string png =
        engine::test::ReadText(GUNSTAND_BINARY_DIR "/assets/Texture/CartridgeFull.png");
    ASSERT_GT(png.size(), 200u);
    struct Case {
        const char* what;
        std::string scene;     // the file scenes/First.json
        std::string extraFile; // another file of the folder, and its text
        std::string extraText;
        std::string load; // the scene loaded
        std::string line; // a part of the line expected, or empty for none
    };
    const std::string fine = R"({"scene": "First", "objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [)" +
                             image + R"(MenuBackground"}]}, {"template": "Badge"}]}]})";
    const Case cases[] = {
        {"fine", fine, "", "", "First", ""},
        {"missing scene", fine, "", "", "Nope", "no scene named \"Nope\""},
        {"scene outside its folder", fine, "", "", "../First", "no scene named \"../First\""},
        {"broken scene", R"({"scene": "First", "objects": [)", "", "", "First", "First.json:1:"},
        {"missing image",
         R"({"scene": "First", "objects": [{"name": "C", "components": [{"type": "Canvas"}],
           "children": [)" +
             image + R"(NoSuchImage"}]}]}]})",
         "", "", "First", "resource 'Texture/NoSuchImage' not found"},
        {"cut image",
         R"({"scene": "First", "objects": [{"name": "C", "components": [{"type": "Canvas"}],
           "children": [)" +
             image + R"(Cut"}]}]}]})",
         "Texture/Cut.png", png.substr(0, 120), "First", "the PNG is cut short"},
        {"broken template", fine, "templates/Broken.json", "{\"template\": ", "First",
         "Broken.json:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("scenes/First.json", c.scene);
        if (!c.extraFile.empty())
            Write(c.extraFile, c.extraText);
        const std::vector<std::string> plain = Run(c.load, false);
        const std::vector<std::string> ahead = Run(c.load, true);
        EXPECT_EQ(ahead, plain);
        if (c.line.empty()) {
            EXPECT_TRUE(plain.empty()) << plain.front();
        } else {
            ASSERT_FALSE(plain.empty());
            EXPECT_EQ(std::count_if(ahead.begin(), ahead.end(),
                                    [&](const std::string& l) {
                                        return l.find(c.line) != std::string::npos;
                                    }),
                      1)
                << c.line;
        }
        if (!c.extraFile.empty())
            fs::remove(fs::path(dir_) / c.extraFile);
    }
}

} // namespace
