// A content folder names its scene and template folders in config/content.json; a world set up
// on it searches exactly those. A missing or misshapen file is one error line, and the world
// starts on the plain scenes/ and templates/ folders.
#include "engine/core/log.h"
#include "engine/scene/world_setup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct LayoutCase {
    const char* name;
    const char* config; // null: no file
    // Folder names relative to the content root, in the order the setup must search them.
    std::vector<std::string> scenes;
    std::vector<std::string> templates;
    const char* errorPart; // null: no error
};

TEST(ContentLayoutTest, FoldersComeFromTheConfigFile) {
    const LayoutCase cases[] = {
        {"listed",
         R"({"sceneFolders": ["scenes"], "templateFolders": ["templates", "guns"]})",
         {"scenes"},
         {"templates", "guns"},
         nullptr},
        {"commented",
         "// layout\n{\"sceneFolders\": [\"s\"], \"templateFolders\": []}",
         {"s"},
         {},
         nullptr},
        {"missing", nullptr, {"scenes"}, {"templates"}, "cannot read"},
        {"not JSON", "{\"sceneFolders\": [", {"scenes"}, {"templates"}, "content.json:1:"},
        {"no list",
         R"({"sceneFolders": "scenes", "templateFolders": []})",
         {"scenes"},
         {"templates"},
         "expected \"sceneFolders\" as a list"},
        {"empty name",
         R"({"sceneFolders": ["scenes"], "templateFolders": [""]})",
         {"scenes"},
         {"templates"},
         "content.json:1:"},
    };
    std::error_code ec;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root =
        fs::temp_directory_path(ec) / ("gunstand-layout-" + std::to_string(::getpid()));
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty root; otherwise the "missing" case would find the file of
        // the case before it.
        fs::remove_all(root, ec);
        fs::create_directories(root / "config", ec);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the setup reads it.
        if (c.config)
            std::ofstream(root / "config" / "content.json") << c.config;
        // The sink listens only around the call under test, so the error count belongs to this
        // case alone.
        auto log = std::make_shared<MemorySink>();
        Log::AddSink(log);
        const WorldSetup setup = WorldSetup::ForContent(root.string(), {}, {});
        Log::RemoveSink(log);
        std::vector<std::string> scenes, templates;
        // The paths are compared as text, since none of the listed folders is created on disk.
        for (const std::string& f : setup.sceneFolders)
            scenes.push_back(fs::path(f).lexically_relative(root).string());
        for (const std::string& f : setup.templateFolders)
            templates.push_back(fs::path(f).lexically_relative(root).string());
        EXPECT_EQ(scenes, c.scenes);
        // A bad file is dropped as a whole: the "no list" case has a valid empty templateFolders,
        // yet the result is the plain templates folder.
        EXPECT_EQ(templates, c.templates);
        // One error even when the file is bad, so a broken layout does not flood the log.
        EXPECT_EQ(log->ErrorCount(), c.errorPart ? 1 : 0);
        if (c.errorPart) {
            EXPECT_TRUE(log->ContainsPart(c.errorPart));
        }
    }
    fs::remove_all(root, ec);
}

} // namespace
} // namespace engine
