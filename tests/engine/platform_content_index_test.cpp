// The content index lists folders the file layer can read but nobody can list (a phone's
// packaged assets): here a reader over files held in memory, under a path that does not exist
// on disk, stands in for the package.
#include "engine/core/world.h"
#include "engine/platform/content_index.h"
#include "engine/platform/file_reader.h"
#include "engine/scene/template_library.h"
#include "engine/scene/world_setup.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Files by path, readable but not listable.
class PackageReader final : public FileReader {
public:
    explicit PackageReader(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    // A path that is not in the map returns false and leaves the output untouched, as for a file
    // that cannot be read.
    bool Read(const std::string& path, std::string& out) const override {
        const auto it = files_.find(path);
        if (it == files_.end())
            return false;
        out = it->second;
        return true;
    }
    bool Exists(const std::string& path) const override { return files_.count(path) > 0; }

private:
    std::map<std::string, std::string> files_;
};

// Installs a reader for the length of a scope. The destructor also runs when an assertion leaves
// the test early, so later tests do not go on reading from this package.
struct ReaderScope {
    explicit ReaderScope(std::shared_ptr<const FileReader> r) { InstallFileReader(std::move(r)); }
    ~ReaderScope() { InstallFileReader(nullptr); }
};

// Doubled braces are how fmt writes a literal brace. Template("Alpha") gives {"template": "Alpha",
// "object": {"name": "Alpha"}}.
std::string Template(const char* name) {
    return fmt::format(R"({{"template": "{}", "object": {{"name": "{}"}}}})", name, name);
}

// The package's root; nothing of that name exists on disk.
constexpr const char* kRoot = "no-such-package/content";

// Builds the full path the reader's map is keyed by, so At("templates") is
// no-such-package/content/templates.
std::string At(const std::string& relative) {
    return std::string(kRoot) + "/" + relative;
}

// Copies the texts of one level in the order they were logged, so the result stays valid after the
// log is cleared.
std::vector<std::string> Lines(MemorySink& log, LogLevel level) {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
        if (e.level == level)
            out.push_back(e.text);
    return out;
}

TEST(ContentIndexTest, ParsesPathsAndRefusesOnesThatLeaveTheRoot) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> templates; // FilesIn("templates", ".json") when ok
    };
    // The first row mixes a comment, a blank line, a CRLF ending, stray spaces and a duplicate,
    // and expects a sorted list without repeats. The second keeps only files directly in the
    // folder with the right extension: the subfolder, the .txt file and the folder that merely
    // starts with the same letters drop out. The refused rows cover an absolute path, parent
    // steps, an empty or single-dot segment and a backslash.
    const Case cases[] = {
        {"# comment\n\ntemplates/B.json\r\ntemplates/A.json\n  templates/A.json  \n",
         true,
         {"templates/A.json", "templates/B.json"}},
        {"templates/A.json\ntemplates/sub/C.json\ntemplates/notes.txt\ntemplatesX/D.json",
         true,
         {"templates/A.json"}},
        {"", true, {}},
        {"/etc/passwd\n", false, {}},
        {"templates/../../secret.json\n", false, {}},
        {"../templates/A.json\n", false, {}},
        {"templates//A.json\n", false, {}},
        {"templates/./A.json\n", false, {}},
        {"templates\\A.json\n", false, {}},
    };
    for (const Case& c : cases) {
        // A new harness for each row starts with an empty log, so the error count belongs to that
        // row's text.
        Harness h(Harness::Systems::None);
        ContentIndex index;
        EXPECT_EQ(index.Parse(c.text, "index.txt"), c.ok) << c.text;
        // A refused text leaves the index unloaded, and the folder query below then gives an empty
        // list instead of the lines read so far.
        EXPECT_EQ(index.loaded(), c.ok) << c.text;
        EXPECT_EQ(index.FilesIn("templates", ".json"), c.templates) << c.text;
        EXPECT_EQ(h.ErrorCount(), c.ok ? 0 : 1) << c.text;
        if (!c.ok) {
            // The error carries the source name given to Parse and the line number, which is 1
            // because each refused text goes wrong on its first line.
            EXPECT_TRUE(h.log().ContainsPart("index.txt:1:")) << c.text;
        }
    }
}

TEST(ContentIndexTest, KnowsItsFoldersAndWhatLiesInsideItsRoot) {
    Harness h(Harness::Systems::None);
    // The package holds the index and neither of the files it lists. Loading and the folder
    // questions rest on the index text alone.
    ReaderScope scope(std::make_shared<PackageReader>(std::map<std::string, std::string>{
        {At("content-index.txt"), "templates/guns/G.json\nconfig/app.json\n"}}));
    ContentIndex index;
    ASSERT_TRUE(index.Load(kRoot));
    EXPECT_TRUE(index.HasFolder("templates"));
    // A folder is known through the files below it, and a trailing slash makes no difference.
    EXPECT_TRUE(index.HasFolder("templates/guns/"));
    // Only whole path segments count, so the first letters of a folder's name are not a folder.
    EXPECT_FALSE(index.HasFolder("templ"));
    EXPECT_FALSE(index.HasFolder("scenes"));
    // The one JSON file lies a level deeper, in templates/guns, and the search does not descend.
    EXPECT_EQ(index.FilesIn("templates", ".json"), std::vector<std::string>{});
    EXPECT_EQ(index.Relative(At("templates/guns")), "templates/guns");
    EXPECT_EQ(index.Relative(std::string(kRoot) + "/"), "");
    // This path begins with the same characters as the root but is a sibling folder, so a plain
    // prefix comparison would wrongly accept it.
    EXPECT_EQ(index.Relative("no-such-package/contents/x"), std::nullopt);
    EXPECT_EQ(index.Relative("elsewhere"), std::nullopt);

    ContentIndex missing;
    // A root without an index is an ordinary case: Load returns false and logs no error. The index
    // then claims no path, not even one under the root it was asked to load.
    EXPECT_FALSE(missing.Load("no-such-package/other"));
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.Relative("no-such-package/other/x"), std::nullopt);
    EXPECT_EQ(h.ErrorCount(), 0);
}

// The templates of a package that cannot be listed load from its index; one the index names
// but the package lacks (a stale index) is one error line, and the rest still load.
TEST(ContentIndexTest, TemplatesOfAPackageLoadThroughItsIndex) {
    Harness h(Harness::Systems::None);
    ReaderScope scope(std::make_shared<PackageReader>(std::map<std::string, std::string>{
        {At("content-index.txt"),
         "templates/Beta.json\ntemplates/Alpha.json\ntemplates/Gone.json\ntemplates/x.txt\n"},
        {At("templates/Alpha.json"), Template("Alpha")},
        {At("templates/Beta.json"), Template("Beta")},
        {At("templates/x.txt"), "not a template"}}));
    ContentIndex index;
    ASSERT_TRUE(index.Load(kRoot));
    TemplateLibrary library;
    // The index lists three JSON files and one is absent, which leaves two. The .txt entry is
    // filtered out by its extension; if its text were parsed, a second error would break the count
    // below.
    EXPECT_EQ(library.LoadFolder(At("templates"), &index), 2);
    EXPECT_NE(library.Find("Alpha"), nullptr);
    EXPECT_NE(library.Find("Beta"), nullptr);
    auto errors = Lines(h.log(), LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "templates: cannot read \"" + At("templates/Gone.json") +
                             "\" (the content index lists it; is the index stale?)");

    // Many files lost: still one line.
    h.log().Clear();
    // Parsing again replaces the earlier list. Beta is still in the package, but the new text does
    // not name it, so only Alpha loads.
    ASSERT_TRUE(
        index.Parse("templates/Alpha.json\ntemplates/Gone1.json\ntemplates/Gone2.json\n", "index"));
    // A new library keeps the templates loaded above out of this count.
    TemplateLibrary again;
    EXPECT_EQ(again.LoadFolder(At("templates"), &index), 1);
    errors = Lines(h.log(), LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot read 2 files of"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("is the index stale?"), std::string::npos) << errors[0];

    // Without the index the package cannot be listed: one line, nothing loaded.
    h.log().Clear();
    TemplateLibrary unlisted;
    // With no index passed, the library has to list the folder itself, which fails for a path that
    // is not on disk.
    EXPECT_EQ(unlisted.LoadFolder(At("templates")), 0);
    EXPECT_EQ(h.ErrorCount(), 1);
    EXPECT_TRUE(h.log().ContainsPart("cannot list the folder"))
        << Lines(h.log(), LogLevel::Error)[0];
}

// A whole world set up from a package: its content.json and templates come through the file
// layer; without an index the start says once why no template loaded, and goes on.
TEST(ContentIndexTest, AWorldStartsFromAPackageAndSaysWhenItsIndexIsMissing) {
    // The content file names a scenes folder for which the package has no files. The run with an
    // index expects no error, so an empty folder must not be reported.
    const std::map<std::string, std::string> package = {
        {At("config/content.json"),
         R"({"sceneFolders": ["scenes"], "templateFolders": ["templates", "more"]})"},
        {At("templates/Alpha.json"), Template("Alpha")},
        {At("more/Beta.json"), Template("Beta")}};
    for (const bool withIndex : {true, false}) {
        // Copied for each run, because the map is moved into the reader and the second run needs
        // it whole and without the index.
        auto files = package;
        if (withIndex)
            files[At("content-index.txt")] = "config/content.json\ntemplates/Alpha.json\n"
                                             "more/Beta.json\n";
        // The reader must be in place before the systems are added, since their set-up reads the
        // content file. Declared before the harness, it is also removed after the harness is
        // destroyed.
        ReaderScope scope(std::make_shared<PackageReader>(std::move(files)));
        Harness h(Harness::Systems::None);
        AddStandardSystems(h.world(), WorldSetup::ForContent(kRoot, {kRoot}, ""));
        auto* scenes = h.world().GetSystem<SceneManager>();
        ASSERT_NE(scenes, nullptr);
        EXPECT_EQ(scenes->templates().size(), withIndex ? 2u : 0u);
        const auto errors = Lines(h.log(), LogLevel::Error);
        // Two template folders fail to load without the index, yet one error is expected: the
        // cause is told for the package and not for each folder.
        ASSERT_EQ(errors.size(), withIndex ? 0u : 1u) << errors.front();
        if (!withIndex) {
            EXPECT_NE(errors[0].find("has no content-index.txt and cannot be listed"),
                      std::string::npos)
                << errors[0];
        }
        // Stepping shows that the world still runs when no template was loaded.
        h.Step(2);
    }
}

// A real folder is listed as it is; an index that no longer matches it gets one warning.
TEST(ContentIndexTest, ARealFolderWinsOverAStaleIndexWithOneWarning) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path root = fs::temp_directory_path() / fmt::format("content_index_{}", ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(root / "templates/Alpha.json") << Template("Alpha");
    std::ofstream(root / "templates/New.json") << Template("New");
    struct Case {
        const char* index;
        int warnings;
    };
    // The disk holds Alpha and New throughout. The second index both names a missing file and
    // omits a present one and still gets a single warning; the third only omits one.
    for (const Case& c : {Case{"templates/Alpha.json\ntemplates/New.json\n", 0},
                          Case{"templates/Alpha.json\ntemplates/Old.json\n", 1},
                          Case{"templates/Alpha.json\n", 1}}) {
        // Opening the stream truncates the file, so each row replaces the index of the row before.
        std::ofstream(root / "content-index.txt") << c.index;
        Harness h(Harness::Systems::None);
        ContentIndex index;
        ASSERT_TRUE(index.Load(root.string()));
        TemplateLibrary library;
        // Two templates load in every row, because the listing of the disk decides and the index
        // is only compared with it. New loads even where the index omits it.
        EXPECT_EQ(library.LoadFolder((root / "templates").string(), &index), 2) << c.index;
        // A mismatch is only a warning here, since nothing was lost. In a package that cannot be
        // listed, a missing file is an error.
        EXPECT_EQ(h.ErrorCount(), 0) << c.index;
        const auto warnings = Lines(h.log(), LogLevel::Warning);
        ASSERT_EQ(warnings.size(), static_cast<std::size_t>(c.warnings)) << c.index;
        if (c.warnings) {
            EXPECT_NE(warnings[0].find("is stale"), std::string::npos) << warnings[0];
        }
    }
    fs::remove_all(root);
}

} // namespace
} // namespace engine::test
