// Developer on a kept object in a headless world: the capture numbering and its folder, the
// clear key and its trace, keys held down, and both keys in one frame.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/preferences.h"
#include "game/menus/developer.h"
#include "tests/game/game_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Each test injects keys through the harness, lets frames run, and then reads the effects from
// three places: the platform's recorded calls, the log and the preferences. The fixture gives
// every test its own temporary folder as the persistent data path, so the default capture folder
// starts out absent and numbering starts at 1. Captures fail in this headless world, so the tests
// check what was requested and under which path, not image files. Tests that need existing
// captures or a blocked path put small placeholder files there first.
class DeveloperTest : public GameFixture {
protected:
    DeveloperTest() {
        root = fs::temp_directory_path() /
               ("gunstand-developer-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same folder name can come up again in a later run, and files left by an aborted one
        // would shift the capture numbers.
        fs::remove_all(root);
        fs::create_directories(root);
        // Set before the component exists, so it never sees another data path.
        h().platform()->SetPersistentDataPath(root.string());
        AddDeveloperKeys(world());
        developer = world().Find("Developer")->GetComponent<Developer>();
    }
    ~DeveloperTest() override { fs::remove_all(root); }

    /// The paths the platform was asked to capture, with their factor (" x4").
    std::vector<std::string> Captures() {
        // Requests come back in call order, failed ones included, and pile up until ClearCalls.
        std::vector<std::string> out;
        for (const engine::PlatformCall& c : h().platform()->calls())
            if (c.name == "CaptureScreenshot")
                out.push_back(c.argument);
        return out;
    }
    // The temporary stream closes at the end of the statement, so the file is on disk on return;
    // its parent folder must already exist.
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

    fs::path root;
    // Owned by the world; the pointer stays usable across scene loads because the object is kept.
    Developer* developer = nullptr;
};

TEST_F(DeveloperTest, ThreePressesOfJTakeThreeNumberedCapturesInTheDefaultFolder) {
    const fs::path folder = root / "screenshots";
    ASSERT_FALSE(fs::exists(folder));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(h().Key("J"));
    EXPECT_TRUE(fs::is_directory(folder)) << "created when missing";
    const std::vector<std::string> expected = {(folder / "1.png").string() + " x4",
                                               (folder / "2.png").string() + " x4",
                                               (folder / "3.png").string() + " x4"};
    EXPECT_EQ(Captures(), expected);
    // The number of the last capture requested, counted although the capture itself failed.
    EXPECT_EQ(developer->file(), 3);
    // Nothing is drawn headless: each failed capture is reported as an error.
    EXPECT_EQ(h().ErrorCount(), 3);
}

TEST_F(DeveloperTest, NumberingGoesOnAfterTheHighestCaptureAlreadyInTheFolder) {
    struct Case {
        std::vector<std::string> present;
        int next;
    };
    // Numbers compare by value, not as text: 7, 12 and 3 give 13. In the third case 3a is not a
    // plain number and 15.txt is not a png; had either counted, the next would be 4 or 16 instead
    // of 3.
    const Case cases[] = {
        {{}, 1},
        {{"7.png", "12.png", "3.png"}, 13},
        {{"notes.png", "3a.png", "15.txt", "-4.png", "2.png"}, 3},
        {{"99999999999999.png", "5.png"}, 6}, // too large for a number: not one of ours
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        // A folder per case keeps one case's files out of the next one's count.
        const fs::path folder = root / ("case" + std::to_string(run++));
        fs::create_directories(folder);
        for (const std::string& name : c.present)
            Touch(folder / name);
        EXPECT_EQ(Developer::HighestNumber(folder.string()), c.next - 1);
        // The same component serves all cases, so a changed folder must restart the numbering from
        // its own files: 13 in the second case, then 3 in the third.
        developer->screenshotFolder = folder.string();
        h().platform()->ClearCalls();
        ASSERT_TRUE(h().Key("J"));
        ASSERT_EQ(Captures().size(), 1u);
        EXPECT_EQ(Captures()[0], (folder / (std::to_string(c.next) + ".png")).string() + " x4");
    }
}

TEST_F(DeveloperTest, AFolderThatCannotBeMadeIsReportedAndNothingIsCaptured) {
    // A plain file where a parent folder is needed makes creating "shots" fail whatever the user's
    // permissions.
    Touch(root / "blocked");
    developer->screenshotFolder = (root / "blocked" / "shots").string();
    ASSERT_TRUE(h().Key("J"));
    EXPECT_TRUE(Captures().empty());
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("cannot create the screenshot folder"));
}

TEST_F(DeveloperTest, DeleteClearsTheStoreAndSaysWhereItLived) {
    auto* prefs = world().GetSystem<engine::Preferences>();
    prefs->SetInt("Vib", 1);
    prefs->SetInt("Flash", 1);
    ASSERT_TRUE(h().Key("Delete"));
    EXPECT_EQ(prefs->size(), 0u);
    EXPECT_FALSE(prefs->HasKey("Vib"));
    // Spelled exactly as it is logged; the other tests match the same text.
    EXPECT_TRUE(h().log().Contains("Deteted"));
    EXPECT_TRUE(h().log().ContainsPart(prefs->filePath()));
    EXPECT_TRUE(Captures().empty());
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(DeveloperTest, BothKeysInOneFrameClearFirstThenCapture) {
    world().GetSystem<engine::Preferences>()->SetInt("Vib", 1);
    // Both keys go down before the single step, so one frame handles them together.
    h().input()->InjectKeyDown(engine::Key::Delete);
    h().input()->InjectKeyDown(engine::Key::J);
    h().Step();
    std::vector<std::string> order;
    for (const auto& e : h().log().Entries())
        if (e.text == "Deteted" || e.text.find("CaptureScreenshot") != std::string::npos)
            order.push_back(e.text == "Deteted" ? "clear" : "capture");
    EXPECT_EQ(order, (std::vector<std::string>{"clear", "capture"}));
    EXPECT_EQ(Captures().size(), 1u);
}

TEST_F(DeveloperTest, AHeldKeyActsOnceAndOtherKeysDoNothing) {
    h().input()->InjectKeyDown(engine::Key::J);
    h().input()->InjectKeyDown(engine::Key::Delete);
    // Thirty frames with both keys down: acting on the held state instead of the press would give
    // up to thirty captures and clears.
    h().Step(30);
    h().input()->InjectKeyUp(engine::Key::J);
    h().input()->InjectKeyUp(engine::Key::Delete);
    h().Step();
    EXPECT_EQ(Captures().size(), 1u);
    EXPECT_EQ(h().log().Count("Deteted"), 1);
    for (const char* key : {"K", "Backspace", "Escape", "Space"})
        ASSERT_TRUE(h().Key(key));
    EXPECT_EQ(Captures().size(), 1u);
    EXPECT_EQ(h().log().Count("Deteted"), 1);
}

TEST_F(DeveloperTest, TheObjectIsKeptAcrossSceneLoads) {
    ASSERT_TRUE(h().LoadScene(R"({"scene": "A", "objects": [{"name": "Range"}]})", "A"));
    ASSERT_TRUE(h().Key("J"));
    ASSERT_TRUE(h().LoadScene(R"({"scene": "B", "objects": [{"name": "Range"}]})", "B"));
    ASSERT_NE(world().Find("Developer"), nullptr);
    ASSERT_TRUE(h().Key("J"));
    // One press in each scene adds up to 2, so the counter carried over with the object instead of
    // starting again.
    EXPECT_EQ(developer->file(), 2);
}

} // namespace
} // namespace game::test
