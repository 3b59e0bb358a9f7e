// The last run's crash report is told once: the newest report no start has told of, then nothing
// until a newer one comes, also when the local clock went back meanwhile; other files are no
// reports; a mark that cannot be written is one warning and the report comes again.
#include "engine/platform/last_crash.h"
#include "engine/platform/run_log.h"
#include "tests/support/harness.h"
#include "tests/support/time_zone.h"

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
    Write("crash-0-keep-me.txt");
    Write("gunstand-20260101T000000Z-1.log");
    fs::create_directories(dir_ / "crash-20990101T000000Z-1.txt"); // a folder, no report
    EXPECT_EQ(Take(), "");

    Write("crash-20251231-230000-7.txt"); // an older build's name
    Write("crash-20260102T120000Z-3.txt");
    EXPECT_EQ(Take(), Path("crash-20260102T120000Z-3.txt"));
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(Take(), "");
    Write("crash-20260103T080000Z-9.txt");
    EXPECT_EQ(Take(), Path("crash-20260103T080000Z-9.txt"));
    EXPECT_EQ(Take(), "");
    // The report told last is removed: the older ones were told before it, not again now.
    fs::remove(dir_ / "crash-20260103T080000Z-9.txt");
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(h.log().Entries().size(), 0u);
}

// The local clock reads earlier for the second crash than for the first: daylight saving time
// ended in between, or the player moved west. Each report is told at the start after it.
TEST_F(LastCrashTest, AReportMadeAfterTheLocalClockWentBackIsStillTold) {
    Harness h(Harness::Systems::None);
    struct Case {
        const char* what;
        const char* zoneBefore;
        const char* zoneAfter;
        std::time_t first, second;
    };
    const std::time_t june = 1781524800; // 2026-06-15 12:00 UTC
    const Case cases[] = {
        {"daylight saving time ends", kZoneWithFallBack, kZoneWithFallBack, kBeforeFallBack,
         kAfterFallBack},
        {"from UTC+2 to UTC-5, an hour later", "XXX-2", "YYY+5", june, june + 3600},
        {"from UTC+14 to UTC-12, a day later", "XXX-14", "YYY+12", june, june + 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string first, second;
        {
            ScopedTimeZone zone(c.zoneBefore);
            first = RunFileName("crash", ".txt", c.first);
        }
        Write(first);
        EXPECT_EQ(Take(), Path(first));
        {
            ScopedTimeZone zone(c.zoneAfter);
            second = RunFileName("crash", ".txt", c.second);
        }
        Write(second);
        EXPECT_EQ(Take(), Path(second)) << first << " then " << second;
        EXPECT_EQ(Take(), "");
    }
    ScopedTimeZone zone(kZoneWithFallBack);
    EXPECT_EQ(RunFileName("crash", ".txt", kBeforeFallBack),
              "crash-20261101T053000Z-" + std::to_string(::getpid()) + ".txt");
    EXPECT_EQ(h.log().Entries().size(), 0u);
}

TEST_F(LastCrashTest, AMarkThatCannotBeWrittenIsOneWarningAndTheReportComesAgain) {
    Harness h(Harness::Systems::None);
    Write("crash-20260101T000000Z-7.txt");
    fs::create_directories(dir_ / kToldCrashFile / "inside"); // the mark's name is taken
    for (int run = 0; run < 2; ++run) {
        h.log().Clear();
        EXPECT_EQ(Take(), Path("crash-20260101T000000Z-7.txt")) << run;
        const auto lines = h.log().Entries();
        ASSERT_EQ(lines.size(), 1u) << run;
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find("it is told again at the next start"), std::string::npos)
            << lines[0].text;
    }
}

} // namespace
} // namespace engine::test
