// The last run's crash report is told once: the newest report no start has told of, then nothing
// until a newer one comes; other files are no reports; a mark that cannot be written is one
// warning and the report comes again.
#include "engine/platform/last_crash.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::test {
namespace {

namespace fs = std::filesystem;

class LastCrashTest : public ::testing::Test {
protected:
    LastCrashTest()
        : dir_(fs::temp_directory_path() / ("gunstand_last_crash_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~LastCrashTest() override { fs::remove_all(dir_); }
    void Write(const std::string& name) { std::ofstream(dir_ / name) << "report\n"; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Take() const { return TakeUntoldCrashReport(dir_.string()); }

    fs::path dir_;
};

TEST_F(LastCrashTest, TellsTheNewestReportOnceAndThenTheNextOne) {
    Harness h(Harness::Systems::None);
    EXPECT_EQ(TakeUntoldCrashReport((dir_ / "missing").string()), "");
    EXPECT_EQ(Take(), "");
    Write("crash-notes.md");
    Write("gunstand-20260101-000000-1.log");
    fs::create_directories(dir_ / "crash-20990101-000000-1.txt"); // a folder, no report
    EXPECT_EQ(Take(), "");

    Write("crash-20260101-000000-7.txt");
    Write("crash-20260102-120000-3.txt");
    EXPECT_EQ(Take(), Path("crash-20260102-120000-3.txt"));
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(Take(), "");
    Write("crash-20260103-080000-9.txt");
    EXPECT_EQ(Take(), Path("crash-20260103-080000-9.txt"));
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(h.log().Entries().size(), 0u);
}

TEST_F(LastCrashTest, AMarkThatCannotBeWrittenIsOneWarningAndTheReportComesAgain) {
    Harness h(Harness::Systems::None);
    Write("crash-20260101-000000-7.txt");
    fs::create_directories(dir_ / kToldCrashFile / "inside"); // the mark's name is taken
    for (int run = 0; run < 2; ++run) {
        h.log().Clear();
        EXPECT_EQ(Take(), Path("crash-20260101-000000-7.txt")) << run;
        const auto lines = h.log().Entries();
        ASSERT_EQ(lines.size(), 1u) << run;
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find("it is told again at the next start"), std::string::npos)
            << lines[0].text;
    }
}

} // namespace
} // namespace engine::test
