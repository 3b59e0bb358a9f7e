// Run log files (every line, pruned to the last runs) and crash reports written by a child
// process that crashes.
#include "engine/core/log.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/last_crash.h"
#include "engine/platform/run_log.h"
#include "tests/support/read_text.h"
#include "tests/support/time_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

using engine::test::ReadText;
using engine::test::ScopedTimeZone;

// Checks the files a run leaves on disk: the lines a RunLog collects while it lives, the pruning
// of older files, and the report of a child process that crashes on purpose. Each test has its own
// folder under the build directory, and many results are judged by its listing, which is sorted
// because a directory yields its names in no fixed order; a folder that cannot be opened lists as
// empty. In the crash tests the child installs the reporter and then dies, while the parent checks
// the signal and the error output and then reads the file the child left in the shared folder.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RunFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(GUNSTAND_BINARY_DIR) /
               ("run_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only removed, not created: some tests need the folder to be absent, or put a plain file
        // in its place, and those that need it make it themselves.
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(RunFiles, TheLogFileHoldsEveryLineWhileAttached) {
    std::string path;
    {
        // Attached to the global Log from here to the end of this block; the line logged after the
        // block must not reach the file.
        RunLog log(dir_.string(), "gunstand", 5);
        path = log.path();
        ASSERT_FALSE(path.empty());
        Log::Info("an info line");
        Log::Warning("a warning");
        Log::Error("an error");
    }
    Log::Info("after the run log closed");
    // Info lines carry no level prefix, while warnings and errors do, and each line ends in a
    // newline.
    EXPECT_EQ(ReadText(path), "an info line\nwarning: a warning\nerror: an error\n");
    EXPECT_EQ(fs::path(path).parent_path(), dir_);
    const std::string name = fs::path(path).filename().string();
    EXPECT_EQ(name.rfind("gunstand-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".log") << name;
}

TEST_F(RunFiles, PruningKeepsTheNewestAndNeverTheCurrentOne) {
    struct Case {
        int keep;
        std::string current;
        std::vector<std::string> left;
    };
    // The first is an older build's name (local time); it is the game's own too.
    const std::vector<std::string> files = {
        "gunstand-20251231-230000-7.log", "gunstand-20260101T000000Z-9.log",
        "gunstand-20260101T000001Z-5.log", "gunstand-20260102T000000Z-1.log"};
    const Case cases[] = {
        {5, "", files},
        {2, "", {files[2], files[3]}},
        {0, "", {}},
        // This run's file sorts before others (same second, smaller pid): it stays, and an older
        // one goes in its place.
        {2, files[1], {files[1], files[3]}},
        {1, files[0], {files[0]}},
    };
    // Not the game's own: other prefixes, other extensions, names that only look alike, a link
    // and a folder. Never touched, whatever `keep` says.
    const std::vector<std::string> foreign = {
        "crash-20250101T000000Z-1.txt",     "gunstand-notes.txt",
        "gunstand-0-keep-me.log",           "gunstand-!important.log",
        "gunstand-20260101T000000Z-.log",   "gunstand-20260101T000000Z-12ab.log",
        "gunstand-20260101T000000Z-01.log", "gunstand-2026010-000000-1.log",
        "gunstand-20260101-000000-1.log.1", "xgunstand-20260101T000000Z-1.log",
        "Gunstand-20260101T000000Z-1.log"};
    const std::string link = "gunstand-20250101T000000Z-3.log";
    const std::string folder = "gunstand-20250101T000000Z-4.log";
    // Empty: a run that has just started and not written yet. Not counted, not removed.
    const std::string justStarted = "gunstand-20240101T000000Z-8.log";
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / folder);
        for (const std::string& f : files)
            std::ofstream(dir_ / f) << "x";
        for (const std::string& f : foreign)
            std::ofstream(dir_ / f) << "x";
        fs::create_symlink(dir_ / foreign[1], dir_ / link);
        std::ofstream(dir_ / justStarted).flush();
        PruneRunFiles(dir_.string(), "gunstand", ".log", c.keep,
                      c.current.empty() ? std::string() : (dir_ / c.current).string());
        std::vector<std::string> expected = c.left;
        expected.insert(expected.end(), foreign.begin(), foreign.end());
        expected.push_back(link);
        expected.push_back(folder);
        expected.push_back(justStarted);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(dir_), expected) << "keep " << c.keep << " current " << c.current;
    }
}

// A log folder that is a link to another folder: the run's log is written there, but nothing
// there is pruned (those files may be anyone's), and one line says so.
TEST_F(RunFiles, ALinkedFolderIsNotPruned) {
    const fs::path elsewhere = dir_ / "elsewhere";
    const fs::path link = dir_ / "logs";
    fs::create_directories(elsewhere);
    const std::vector<std::string> theirs = {"gunstand-20250101T000000Z-1.log",
                                             "gunstand-20250102-000000-2.log"};
    for (const std::string& name : theirs)
        std::ofstream(elsewhere / name) << "someone else's";
    fs::create_directory_symlink(elsewhere, link);
    auto memory = std::make_shared<MemorySink>();
    Log::AddSink(memory);
    {
        RunLog log(link.string(), "gunstand", 1);
        EXPECT_FALSE(log.path().empty());
    }
    Log::RemoveSink(memory);
    for (const std::string& name : theirs)
        EXPECT_EQ(ReadText(elsewhere / name), "someone else's") << name;
    const auto lines = memory->Entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(lines[0].text.find(link.string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("not pruned"), std::string::npos) << lines[0].text;
}

TEST_F(RunFiles, AnUnwritableFolderWarnsAndRunsWithoutAFile) {
    // With a regular file at this path, no folder can be created beneath it.
    std::ofstream(dir_.string()) << "a file where the folder should be";
    auto memory = std::make_shared<MemorySink>();
    Log::AddSink(memory);
    {
        RunLog log((dir_ / "logs").string(), "gunstand", 5);
        // An empty path is how a RunLog tells that it has no file.
        EXPECT_TRUE(log.path().empty());
    }
    // Detached before the assertions, since a fatal one returns at once and would leave the sink
    // in the global Log for later tests.
    Log::RemoveSink(memory);
    fs::remove(dir_);
    // Exactly one entry in total, and a warning rather than an error: the run can go on without
    // its file.
    ASSERT_EQ(memory->Entries().size(), 1u);
    EXPECT_EQ(memory->Entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(memory->ContainsPart("this run keeps no log file"));
}

// --- crash reports, from child processes -----------------------------------------------------

// Distinct frames for the backtrace to show.
volatile int afterCrash = 0;
// Raised on the calling thread, so the handler runs on top of this frame. Inlining would merge the
// frame into its caller and the name would drop out of the backtrace.
[[gnu::noinline]] void CrashBySignal(int signal) {
    std::raise(signal);
    afterCrash = 1; // keeps raise from being a tail call, so this frame shows
}
// The exception is still in flight when terminate runs, which lets the report quote its message.
// The process then ends through abort, hence SIGABRT in the table below.
[[gnu::noinline]] void CrashByUncaughtException() {
    struct Thrower {
        [[noreturn]] static void Throw() { throw std::runtime_error("the gun jammed"); }
    };
    // noexcept: the exception cannot leave, so std::terminate runs.
    []() noexcept { Thrower::Throw(); }();
}

using CrashReportDeathTest = RunFiles;

// The alias gives the suite a name ending in DeathTest; googletest runs such suites before the
// others, while the process is less likely to have started threads that a fork would not copy.
TEST_F(CrashReportDeathTest, AChildThatCrashesLeavesABacktraceFile) {
    // Forked, not re-run: the folder names carry the parent's pid.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* name;
        int signal; // the signal the child dies of
        void (*crash)(int);
        const char* reason;
        const char* frame;
    };
    // The numbers in the reasons are the Linux values of SIGSEGV and SIGABRT. The last row ignores
    // its argument; there the signal only states how the child must die.
    const Case cases[] = {
        {"segv", SIGSEGV, CrashBySignal, "signal 11", "CrashBySignal"},
        {"abort", SIGABRT, CrashBySignal, "signal 6", "CrashBySignal"},
        {"terminate", SIGABRT, [](int) { CrashByUncaughtException(); },
         "std::terminate after an uncaught exception: the gun jammed", "CrashByUncaughtException"},
    };
    for (const Case& c : cases) {
        const fs::path folder = dir_ / c.name;
        // The child must die of the signal itself: a handler that wrote its report and then exited
        // normally would fail here. The pattern is matched against the child's error output.
        EXPECT_EXIT(
            {
                InstallCrashReport({folder.string(), "gunstand 9.9.9 (commit test)", 10});
                c.crash(c.signal);
            },
            ::testing::KilledBySignal(c.signal), "gunstand crashed .*the backtrace is in .*crash-")
            << c.name;
        const std::vector<std::string> files = Names(folder);
        // An uncaught exception passes through terminate and then abort, yet only one report may
        // come of it.
        ASSERT_EQ(files.size(), 1u) << c.name;
        const std::string report = ReadText(folder / files[0]);
        EXPECT_NE(report.find(std::string("Gunstand crashed: ") + c.reason), std::string::npos)
            << report;
        EXPECT_NE(report.find("gunstand 9.9.9 (commit test)"), std::string::npos) << report;
        EXPECT_NE(report.find(c.frame), std::string::npos) << report;
        // Asks for the source file's name as well, so the backtrace has to resolve code locations
        // and not just function names.
        EXPECT_NE(report.find("platform_run_log_test.cpp"), std::string::npos) << report;
    }
}

// A fault while the process exits, after the static destructors ran, is still reported.
TEST_F(CrashReportDeathTest, ACrashAfterStaticDestructionIsStillReported) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // Exit runs handlers and static destructors in reverse order of registration: what
    // InstallCrashReport set up goes first, then the handler raises the signal.
    EXPECT_EXIT(
        {
            // Registered before the report's state exists, so it runs after that is torn down.
            std::atexit([] { CrashBySignal(SIGABRT); });
            InstallCrashReport({dir_.string(), "header", 3});
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "backtrace is in");
    const std::vector<std::string> files = Names(dir_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(ReadText(dir_ / files[0]).find("Gunstand crashed: signal 6"), std::string::npos);
}

TEST_F(CrashReportDeathTest, OldReportsArePrunedAtStart) {
    GTEST_FLAG_SET(death_test_style, "fast");
    fs::create_directories(dir_);
    for (int i = 0; i < 4; ++i)
        std::ofstream(dir_ / ("crash-2025010" + std::to_string(i) + "T000000Z-1.txt")) << "old";
    EXPECT_EXIT(
        {
            InstallCrashReport({dir_.string(), "header", 3});
            CrashBySignal(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "backtrace is in");
    const std::vector<std::string> files = Names(dir_);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "crash-20250102T000000Z-1.txt");
    EXPECT_EQ(files[1], "crash-20250103T000000Z-1.txt");
}

// A crash after the player moved west (the local clock reads a day earlier than at the last
// crash), with nine older reports beside it: the next start tells of it, and pruning keeps it.
TEST_F(CrashReportDeathTest, AReportAfterATimeZoneChangeIsToldAndKept) {
    GTEST_FLAG_SET(death_test_style, "fast");
    fs::create_directories(dir_);
    const std::time_t now = std::time(nullptr);
    for (int i = 9; i >= 1; --i)
        std::ofstream(dir_ / RunFileName("crash", ".txt", now - 3600 - i * 600)) << "older\n";
    std::string east;
    {
        // The last crash, at UTC+14 a minute ago; told at the start after it.
        ScopedTimeZone zone("XXX-14");
        east = RunFileName("crash", ".txt", now - 60);
    }
    std::ofstream(dir_ / east) << "the last report\n";
    ASSERT_EQ(TakeUntoldCrashReport(dir_.string()), (dir_ / east).string());

    const std::vector<std::string> before = Names(dir_);
    EXPECT_EXIT(
        {
            ScopedTimeZone::Set("YYY+12"); // UTC-12
            InstallCrashReport({dir_.string(), "header", 10});
            CrashBySignal(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "backtrace is in");
    const std::vector<std::string> after = Names(dir_);
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    const std::string west = added[0];
    EXPECT_EQ(TakeUntoldCrashReport(dir_.string()), (dir_ / west).string())
        << east << ", then " << west;
    // The next start's pruning (down to nine, leaving room for its own) keeps the newest.
    EXPECT_EXIT(
        {
            InstallCrashReport({dir_.string(), "header", 10});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(dir_ / west)) << "the newest report was pruned";
    EXPECT_TRUE(fs::exists(dir_ / east));
}

// A crash when the disk is full: the report file (opened at start) takes no byte, or only the
// first ones. The backtrace goes to standard error as well, an empty report is not left behind,
// and the next start tells of no empty report.
TEST_F(CrashReportDeathTest, ACrashOnAFullDiskPrintsTheBacktraceAndLeavesNoEmptyReport) {
    struct Case {
        rlim_t room; // bytes a file may grow to (RLIMIT_FSIZE) once the run has started
        bool reportLeft;
    };
    for (const Case c : {Case{0, false}, Case{60, true}}) {
        SCOPED_TRACE(c.room);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(err[1], 2);
            ::close(err[0]);
            ::close(err[1]);
            InstallCrashReport({dir_.string(), "gunstand 9.9.9 (commit test)", 10});
            rlimit room{};
            ::getrlimit(RLIMIT_FSIZE, &room);
            room.rlim_cur = c.room;
            ::setrlimit(RLIMIT_FSIZE, &room);
            CrashBySignal(SIGSEGV);
            ::_exit(0);
        }
        ::close(err[1]);
        std::string printed;
        char buffer[4096];
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<std::size_t>(n));
        ::close(err[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status << printed;
        EXPECT_NE(printed.find("could not be written"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("the backtrace is in"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Gunstand crashed: signal 11"), std::string::npos) << printed;
        EXPECT_NE(printed.find("CrashBySignal"), std::string::npos) << printed;
        EXPECT_NE(printed.find("platform_run_log_test.cpp"), std::string::npos) << printed;

        std::vector<std::string> reports;
        for (const auto& e : fs::directory_iterator(dir_)) {
            reports.push_back(e.path().filename().string());
            EXPECT_GT(e.file_size(), 0u) << "an empty report left: " << reports.back();
        }
        ASSERT_EQ(reports.size(), c.reportLeft ? 1u : 0u);
        const std::string told = TakeUntoldCrashReport(dir_.string());
        if (c.reportLeft) {
            EXPECT_EQ(told, (dir_ / reports[0]).string());
            EXPECT_EQ(ReadText(dir_ / reports[0]).rfind("Gunstand crashed: signal 11", 0), 0u);
        } else {
            EXPECT_EQ(told, "");
        }
    }
}

// A run that was killed outright leaves the report it opened at its start empty: it is never
// told, and the next start removes it; one of a game still running stays.
TEST_F(CrashReportDeathTest, EmptyReportsAreNeverToldAndClearedOnceTheirRunHasEnded) {
    GTEST_FLAG_SET(death_test_style, "fast");
    fs::create_directories(dir_);
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string endedRun = "crash-20260101T000000Z-" + std::to_string(ended) + ".txt";
    const std::string runningGame = "crash-20260101T000001Z-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(dir_ / endedRun).flush();
    std::ofstream(dir_ / runningGame).flush();
    EXPECT_EQ(TakeUntoldCrashReport(dir_.string()), "");
    EXPECT_EXIT(
        {
            InstallCrashReport({dir_.string(), "header", 10});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Names(dir_), std::vector<std::string>{runningGame});
}

} // namespace
} // namespace engine
