// The scene checker over the shipped content (every scene and template must pass), and over a
// small bad content folder written here, whose every fault must be reported with its file,
// object path and reason.
#include "tools/check/scene_checker.h"

#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "game/game_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Both tests follow one path: fill a CheckOptions with a content folder, the asset folders and the
// binding rules, pass it to CheckContent, and judge the report that comes back. The fixture
// registers the engine's and the game's types before that call. For the failing case, BadContent
// owns a folder on disk, and the path strings its Write returns are later compared with the file
// named in each problem. Report turns the problems into text for failure messages and for one
// search.
class SceneCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
    }
};

std::string Report(const tools::CheckReport& r) {
    std::string s;
    for (const tools::ContentProblem& p : r.problems)
        s += p.ToString() + "\n";
    return s;
}

TEST_F(SceneCheckerTest, EveryShippedSceneAndTemplatePasses) {
    tools::CheckOptions options;
    options.contentDir = GUNSTAND_SOURCE_DIR "/content";
    options.assetFolders = {options.contentDir, GUNSTAND_BINARY_DIR "/assets"};
    options.bindingRules = tools::DefaultBindingRules();
    tools::CheckReport report = tools::CheckContent(options);
    // Guards against an empty pass: a run that found no scenes would have no problems to report
    // either.
    EXPECT_GE(report.scenes, 1);
    EXPECT_TRUE(report.ok()) << Report(report);
}

// A content folder in the temporary directory, removed afterwards.
class BadContent {
public:
    BadContent() {
        std::error_code ec;
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ =
            fs::temp_directory_path(ec) / ("gunstand-bad-content-" + std::to_string(::getpid()));
        // Clears what a killed run with the same process id may have left, since stray files would
        // change the counts.
        fs::remove_all(root_, ec);
        fs::create_directories(root_ / "scenes", ec);
        fs::create_directories(root_ / "templates", ec);
        fs::create_directories(root_ / "config", ec);
        Write("config/content.json",
              R"({"sceneFolders": ["scenes"], "templateFolders": ["templates"]})");
    }
    ~BadContent() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        fs::remove_all(root_, ec);
    }
    BadContent(const BadContent&) = delete;
    BadContent& operator=(const BadContent&) = delete;

    std::string Write(const std::string& relative, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        // It does not create folders: the parent must be one of those made in the constructor.
        std::ofstream(root_ / relative) << text;
        return (root_ / relative).string();
    }
    std::string dir() const { return root_.string(); }

private:
    fs::path root_;
};

TEST_F(SceneCheckerTest, ReportsEveryFaultWithFilePathAndReason) {
    BadContent content;
    // Five problems come from this scene: the missing holder, the missing sprite, the Canvas
    // target without the component, and two for NotAControl, whose On and Off sprites are both
    // absent. The first onClick entry is correct and must add none.
    const std::string scene = content.Write("scenes/Broken.json", R"({
  "scene": "Broken",
  "objects": [
    {"name": "ButtonHandler", "components": [
      {"type": "DynamicButtonClick", "GunHolder": "NoSuchHolder"}
    ]},
    {"name": "Canvas", "children": [
      {"name": "FireButton", "components": [
        {"type": "Image", "sprite": "Texture/NoSuchSprite"},
        {"type": "Button", "onClick": [
          {"target": "ButtonHandler", "component": "DynamicButtonClick", "method": "Click",
           "arg": "FireButton"},
          {"target": "Canvas", "component": "DynamicButtonClick", "method": "Click",
           "arg": "FireButton"},
          {"target": "ButtonHandler", "component": "DynamicButtonClick", "method": "Click",
           "arg": "NotAControl"}
        ]}
      ]}
    ]}
  ]
})");
    const std::string goodTemplate = content.Write("templates/Rocket.json", R"({
  "template": "Rocket",
  "object": {"name": "Rocket", "components": [
    {"type": "QFX_rocketExplosionOnContact", "createThis": "NoSuchTemplate"}
  ]}
})");
    // The fault sits in a child, so the expected path joins both names: Typo/Part.
    const std::string badTemplate = content.Write("templates/Typo.json", R"({
  "template": "Typo",
  "object": {"name": "Typo", "children": [
    {"name": "Part", "components": [{"type": "Rotatr"}]}
  ]}
})");

    tools::CheckOptions options;
    options.contentDir = content.dir();
    // Nothing here writes sprites into the temporary folder, so FireButton's must come from the
    // built assets.
    options.assetFolders = {content.dir(), GUNSTAND_BINARY_DIR "/assets"};
    options.bindingRules = tools::DefaultBindingRules();
    const tools::CheckReport report = tools::CheckContent(options);
    EXPECT_EQ(report.scenes, 1);
    EXPECT_EQ(report.templates, 2);

    struct Expected {
        std::string file;
        std::string path;
        std::string reasonPart;
        // Whether the problem carries a line number; only its presence is compared, so the JSON
        // above can be reflowed freely.
        bool hasPosition;
    };
    const Expected expected[] = {
        {scene, "ButtonHandler", "no object at path \"NoSuchHolder\"", true},
        {scene, "Canvas/FireButton", "no resource at \"Texture/NoSuchSprite\"", true},
        {scene, "Canvas/FireButton", "target \"Canvas\" has no DynamicButtonClick component",
         false},
        {scene, "Canvas/FireButton", "\"Texture/NotAControlOn\"", false},
        {scene, "Canvas/FireButton", "\"Texture/NotAControlOff\"", false},
        {goodTemplate, "Rocket", "no template named \"NoSuchTemplate\"", true},
        {badTemplate, "Typo/Part", "unknown component type \"Rotatr\"", true},
    };
    for (const Expected& e : expected) {
        bool found = false;
        // One problem must match on all four points at once; the reason need only contain the
        // given part.
        for (const tools::ContentProblem& p : report.problems)
            if (p.file == e.file && p.path == e.path &&
                p.reason.find(e.reasonPart) != std::string::npos && (p.line > 0) == e.hasPosition)
                found = true;
        EXPECT_TRUE(found) << "expected " << e.file << " \"" << e.path << "\": " << e.reasonPart
                           << "\ngot:\n"
                           << Report(report);
    }
    // The generated sprites of a listed control resolve: nothing about FireButton's own.
    EXPECT_EQ(Report(report).find("Texture/FireButtonOn"), std::string::npos) << Report(report);
    // The loop proves that nothing expected is missing, and this count that nothing extra was
    // reported: seven rows, seven problems. A new fault in the JSON needs its own row.
    EXPECT_EQ(report.problems.size(), std::size(expected)) << Report(report);
}

} // namespace
