// The built gunstand binary, run headless: exit statuses, the script's effects and the dump.
#include "engine/reflect/field_codec.h"
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Json;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

using engine::test::ReadText;

class GunstandBinary : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = fs::path(GUNSTAND_BINARY_DIR) / "gunstand";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is missing: build the gunstand target";
        dir_ = fs::temp_directory_path() /
               ("gunstand_app_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The runs' logs stay in the test's folder, also when run outside ctest.
        ::setenv("GUNSTAND_USER_DIR", (dir_ / "user-default").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("GUNSTAND_USER_DIR");
        fs::remove_all(dir_);
    }

    // Runs gunstand in the test's own folder with `args`, after `env` (a command such as
    // "env -u NAME") when given.
    Result Run(const std::string& args, const std::string& env = "") {
        const std::string cmd = "cd '" + dir_.string() + "' && " + env + " '" + binary_.string() +
                                "' " + args + " >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(dir_ / "out.txt");
        r.err = ReadText(dir_ / "err.txt");
        return r;
    }
    Json ReadJson(const std::string& name) {
        std::ifstream in(dir_ / name);
        return Json::parse(in, nullptr, false);
    }
    fs::path WriteScript(const std::string& text) {
        const fs::path p = dir_ / "script.txt";
        std::ofstream(p) << text;
        return p;
    }

    // True when the build makes every run a developer's run (the debug preset).
    bool DeveloperByDefault() const {
        return ReadText(binary_.parent_path() / "gunstand-features.txt")
                   .find("developer_default=ON") != std::string::npos;
    }

    fs::path binary_;
    fs::path dir_;
};

// The root object named `name` in a dump, or null.
const Json* Named(const Json& dump, const std::string& name) {
    if (!dump.contains("objects"))
        return nullptr;
    for (const Json& o : dump["objects"])
        if (o["name"] == name)
            return &o;
    return nullptr;
}

const std::string kDemoScript = std::string(GUNSTAND_SOURCE_DIR) + "/content/scripts/demo.txt";

// The demo that scripts/play runs with no display: from the first scene to its quit, through
// the consent form, the loading screen, the menus and the interstitial turn the cap holds back.
TEST_F(GunstandBinary, PlaysTheGameplayDemoScriptToItsEnd) {
    const Result r = Run("--headless --script '" + std::string(GUNSTAND_SOURCE_DIR) +
                         "/content/scripts/gameplay.txt'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("script gameplay.txt quit"), std::string::npos) << r.out;
}

TEST_F(GunstandBinary, PlaysTheDemoAndWritesTheDump) {
    const Result r =
        Run("--headless --scene Demo --script '" + kDemoScript + "' --frames 600 --dump dump.json");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("gunstand: scene Demo"), std::string::npos) << r.out;
    const Json d = ReadJson("dump.json");
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["frame"], 162); // 10 + 1.5 s + a click + 60: the script quits before --frames
    const Json* box = Named(d, "Box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(Named(d, "Stand"), nullptr);
    EXPECT_EQ((*Named(d, "Stand"))["children"][0]["name"], "Gun");
    // The box is dropped from 3 m and rests on the floor (its half height above 0).
    EXPECT_NEAR((*box)["transform"]["worldPosition"][1].get<double>(), 0.5, 0.02);
    // The script's own dump, taken after its first ten frames, sees it falling.
    const Json early = ReadJson("build/play/demo-early.json");
    EXPECT_EQ(early["frame"], 10);
    ASSERT_NE(Named(early, "Box"), nullptr);
    const double earlyY = (*Named(early, "Box"))["transform"]["worldPosition"][1].get<double>();
    EXPECT_LT(earlyY, 3.0);
    EXPECT_GT(earlyY, 2.5);
}

TEST_F(GunstandBinary, ExitStatuses) {
    struct Case {
        std::string args;
        std::string script;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"--frames 3 --dump dump.json", "", 0, ""},
        {"--scene NoSuchScene --frames 1", "", 1, "no scene named \"NoSuchScene\""},
        {"--frames x", "", 1, "--frames: \"x\" is not a whole number"},
        {"--bogus", "", 1, "unknown option \"--bogus\""},
        {"--frames 1 --frames 2", "", 1, "--frames is given twice"},
        {"--scene Demo --frames 1 --scene GamePlay", "", 1, "--scene is given twice"},
        {"--developer --frames 1 --developer", "", 1, "--developer is given twice"},
        {"--developer=1 --frames 1", "", 1, "--developer takes no value"},
        {"--frames=3 --size=320x240 --", "", 0, ""},
        {"--frames 3 -- Demo", "", 1, "unexpected argument \"Demo\""},
        {"--frames 1 --dt 1e30", "", 1, "--dt: \"1e30\" is not a frame time"},
        {"--frames 1 --dt nan", "", 1, "--dt: \"nan\" is not a frame time"},
        {"--frames 1 --dt inf", "", 1, "--dt: \"inf\" is not a frame time"},
        {"--frames 1 --dt -0.5", "", 1, "--dt: \"-0.5\" is not a frame time"},
        {"--frames 1 --dt 1.5", "", 1, "--dt: \"1.5\" is not a frame time"},
        {"--frames 1 --dt 1e-30", "", 1, "--dt: \"1e-30\" is not a frame time"},
        {"--frames 1 --dt 0.00009", "", 1, "--dt: \"0.00009\" is not a frame time"},
        {"--frames 1 --render-scale 0.75", "", 0, ""},
        {"--frames 1 --render-scale auto", "", 0, ""},
        {"--frames 1 --render-scale 0.3", "", 1, "--render-scale: \"0.3\" is not a scale from 0.5"},
        {"--frames 1 --render-scale 1.01", "", 1, "--render-scale: \"1.01\" is not a scale"},
        {"--frames 1 --render-scale nan", "", 1, "--render-scale: \"nan\" is not a scale"},
        {"--frames 1 --render-scale", "", 1, "--render-scale needs a value"},
        {"--script missing.txt", "", 2, "script: cannot open \"missing.txt\""},
        {"--script .", "", 2, "script: cannot open \".\" (is a folder"},
        {"--script /dev/zero", "", 2, "script: cannot open \"/dev/zero\" (is not a regular file"},
        {"--script script.txt", "frames 2\nwiat 1\n", 2, "script script.txt:2: unknown command"},
        {"--script script.txt", "frames 2\nframes -4\n", 2, "script script.txt:2: frames:"},
        {"--script script.txt", "frames 2\nclick NoSuchControl\n", 2,
         "script script.txt:2: click NoSuchControl: no active control named"},
    };
    for (const Case& c : cases) {
        if (!c.script.empty())
            WriteScript(c.script);
        const Result r = Run("--headless " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
        if (c.err.empty())
            EXPECT_EQ(r.err, "") << c.args;
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

// SIGTERM or SIGINT (a service manager, Ctrl-C) ends a headless run after its frame: the
// summary says why, the exit status is the shell's 128 + signal, and the run's throwaway
// preferences folder is gone.
TEST_F(GunstandBinary, AStopSignalEndsTheRunCleanly) {
    struct Case {
        const char* signal;
        int number;
    };
    for (const Case c : {Case{"TERM", SIGTERM}, Case{"INT", SIGINT}}) {
        SCOPED_TRACE(c.signal);
        const std::string cmd = "cd '" + dir_.string() + "' && { '" + binary_.string() +
                                "' --headless -v --scene Demo >out.txt 2>err.txt & pid=$!; "
                                "echo $pid >pid.txt; for i in $(seq 300); do grep -q 'loaded "
                                "scene' out.txt && break; sleep 0.1; done; sleep 0.2; kill -" +
                                c.signal +
                                " $pid; (sleep 30; kill -KILL $pid) 2>/dev/null & watchdog=$!; "
                                "wait $pid; echo $? >status.txt; kill $watchdog 2>/dev/null; "
                                "true; }";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(std::stoi(ReadText(dir_ / "status.txt")), 128 + c.number);
        const std::string out = ReadText(dir_ / "out.txt");
        EXPECT_NE(out.find(std::string("no script, stopped by SIG") + c.signal), std::string::npos)
            << out;
        const std::string pid = ReadText(dir_ / "pid.txt");
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fs::temp_directory_path(ec) /
                                ("gunstand-headless-" + pid.substr(0, pid.find('\n')))))
            << "the throwaway folder is removed";
    }
}

// A quit the game asks for mid-script is said as such, not as --frames.
TEST_F(GunstandBinary, TheSummarySaysAQuitByTheGame) {
    WriteScript("wait 3\nclick ExitButton\nwait 0.3\nclick YesButton\nwait 5\n");
    const Result r = Run("--headless --scene GamePlay --script script.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("script script.txt quit by the game at line"), std::string::npos) << r.out;
}

TEST_F(GunstandBinary, FoldersGivenThatAreNotThereAreOneLine) {
    fs::create_directories(dir_ / "empty");
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"--content nowhere", "the content folder \"nowhere\" (--content) does not exist"},
        {"--content empty", "the content folder \"empty\" (--content) has no scenes/ folder"},
        {"--assets nowhere", "the assets folder \"nowhere\" (--assets) does not exist"},
        // A name longer than the file system takes cannot be looked at: it is not there.
        {"--content " + std::string(300, 'x'), "(--content) does not exist"},
    };
    for (const Case& c : cases) {
        const Result r = Run("--headless --frames 1 " + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(GunstandBinary, ACompanyNameCannotLeadOutOfTheDataFolder) {
    // The player's data folder is <data path>/<companyName>/<product>: "../.." would climb out.
    fs::copy(fs::path(GUNSTAND_SOURCE_DIR) / "content", dir_ / "content",
             fs::copy_options::recursive);
    Json app = Json::parse(ReadText(dir_ / "content/config/app.json"), nullptr, false, true);
    ASSERT_TRUE(app.is_object());
    app["companyName"] = "../../escaped";
    std::ofstream(dir_ / "content/config/app.json") << app.dump(2);
    ::unsetenv("GUNSTAND_USER_DIR");
    ::setenv("XDG_DATA_HOME", (dir_ / "data/share").c_str(), 1);
    const Result r = Run("--headless --content content --scene Demo --frames 1");
    ::unsetenv("XDG_DATA_HOME");
    const bool escaped = fs::exists(dir_ / "escaped");
    EXPECT_FALSE(escaped) << "wrote outside the data folder";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("companyName \"../../escaped\" is not a folder name"), std::string::npos)
        << r.err;
}

TEST_F(GunstandBinary, FramesAndFrameTimeSetTheClock) {
    WriteScript("frames 1000\n");
    const Result r = Run("--headless --script script.txt --frames 25 --dt 0.04 --dump dump.json");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = ReadJson("dump.json");
    EXPECT_EQ(d["frame"], 25);
    EXPECT_NEAR(d["time"].get<double>(), 1.0, 1e-4);
    EXPECT_NE(r.out.find("stopped by --frames at line 1"), std::string::npos) << r.out;

    // A frame time above the world's longest frame is clamped, as the window loop clamps.
    const Result longFrames = Run("--headless --frames 3 --dt 1 --dump dump.json");
    ASSERT_EQ(longFrames.status, 0) << longFrames.err;
    EXPECT_NEAR(ReadJson("dump.json")["time"].get<double>(), 0.3, 1e-4);
}

TEST_F(GunstandBinary, WithoutHeadlessSaysSoAndRunsHeadless) {
    // A build with the window layer opens a window instead (SDL's offscreen driver needs no
    // display); its own preferences go to a folder of this test's.
    const bool window =
        ReadText(binary_.parent_path() / "gunstand-features.txt").find("window=ON") !=
        std::string::npos;
    if (window) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    const Result r = Run("--frames 2 --dump dump.json");
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_DATA_HOME"})
        if (window)
            ::unsetenv(name);
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary is on standard output; the headless fallback is a warning.
    const std::string& shown = window ? r.out : r.err;
    EXPECT_NE(shown.find(window
                             ? "2 frames in a window"
                             : "this build has no window (SDL2 was not found); running headless"),
              std::string::npos)
        << shown;
    EXPECT_EQ(ReadJson("dump.json")["frame"], 2);
}

// The log files of the runs in `userDir`, oldest first.
std::vector<fs::path> RunLogs(const fs::path& userDir) {
    std::vector<fs::path> logs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(userDir / "logs", ec))
        logs.push_back(e.path());
    std::sort(logs.begin(), logs.end());
    return logs;
}

TEST_F(GunstandBinary, TheLogFileHoldsEveryLineAndTheTerminalWhatMatters) {
    struct Case {
        std::string args;
        std::string script;
        int status;
        std::vector<std::string> out;    // parts on standard output
        std::vector<std::string> notOut; // parts not on it
        std::vector<std::string> err;    // parts on standard error
        std::vector<std::string> logged; // parts in the run's log file
    };
    const Case cases[] = {
        {"--scene Demo --frames 5",
         "",
         0,
         {"gunstand: scene Demo, 5 frames"},
         {"loaded scene", "(commit "},
         {},
         {"gunstand: loaded scene Demo", "gunstand: scene Demo, 5 frames", "(commit "}},
        {"--scene Demo --frames 5 --verbose",
         "",
         0,
         {"gunstand: loaded scene Demo", "(commit ", "gunstand: scene Demo, 5 frames"},
         {},
         {},
         {"gunstand: loaded scene Demo"}},
        {"--scene Demo --script script.txt",
         "frames 2\nclick NoSuchControl\n",
         2,
         {"gunstand: scene Demo"},
         {"loaded scene"},
         {"click NoSuchControl: no active control named"},
         {"gunstand: loaded scene Demo", "error: script script.txt:2: click NoSuchControl"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        const fs::path user = dir_ / ("user" + std::to_string(run++));
        if (!c.script.empty())
            WriteScript(c.script);
        const Result r = Run("--headless " + c.args + " --user-dir '" + user.string() + "'");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
        for (const std::string& part : c.out)
            EXPECT_NE(r.out.find(part), std::string::npos) << c.args << ": " << part << "\n"
                                                           << r.out;
        for (const std::string& part : c.notOut)
            EXPECT_EQ(r.out.find(part), std::string::npos) << c.args << ": " << part << "\n"
                                                           << r.out;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << c.args;
        }
        for (const std::string& part : c.err)
            EXPECT_NE(r.err.find(part), std::string::npos) << c.args << ": " << part << "\n"
                                                           << r.err;
        const std::vector<fs::path> logs = RunLogs(user);
        ASSERT_EQ(logs.size(), 1u) << c.args;
        const std::string log = ReadText(logs[0]);
        for (const std::string& part : c.logged)
            EXPECT_NE(log.find(part), std::string::npos) << c.args << ": " << part << "\n" << log;
        // Nothing of the run's own is left in the user folder but its log: the preferences of
        // headless runs live in a throwaway folder.
        for (const auto& e : fs::directory_iterator(user)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "logs" || name == "crashes") << c.args << ": " << name;
        }
    }
}

// A crash report the last run left is told at the next start (a warning, on standard error too)
// and not again, until another report comes.
TEST_F(GunstandBinary, TheLastRunsCrashReportIsToldOnce) {
    const fs::path user = dir_ / "user";
    fs::create_directories(user / "crashes");
    const auto leaveReport = [&](const std::string& name) {
        std::ofstream(user / "crashes" / name) << "crash report\n";
        return (user / "crashes" / name).string();
    };
    const std::string run = "--headless --frames 1 --user-dir '" + user.string() + "'";
    const std::string first = leaveReport("crash-20260101T000000Z-11.txt");
    Result r = Run(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("gunstand: the last run crashed; its report is " + first + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Run(run).err, "");
    const std::string second = leaveReport("crash-20260102T000000Z-12.txt");
    EXPECT_NE(Run(run).err.find(second), std::string::npos);
    EXPECT_EQ(Run(run).err, "");
}

TEST_F(GunstandBinary, OnlyTheLastRunLogsAreKept) {
    const fs::path user = dir_ / "user";
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(Run("--headless --frames 1 --user-dir '" + user.string() + "'").status, 0);
    EXPECT_EQ(RunLogs(user).size(), 5u);
}

// The phone's entry point: the game as a shared library whose SDL_main is called by a loader, as
// SDL's Android activity calls it.
TEST_F(GunstandBinary, TheSharedLibraryRunsTheGameThroughSdlMain) {
    const fs::path library = binary_.parent_path() / "libgunstand.so";
    const fs::path launcher = binary_.parent_path() / "gunstand-launch";
    if (!fs::exists(library))
        GTEST_SKIP() << "a build without the window layer has no shared library";
    ASSERT_TRUE(fs::exists(launcher)) << launcher;
    binary_ = launcher;
    const Result r = Run("'" + library.string() + "' --headless --frames 7 --dump dump.json");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadJson("dump.json")["frame"], 7);
    const Result bad = Run("'" + library.string() + "' --bogus");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("unknown option \"--bogus\""), std::string::npos) << bad.err;
}

TEST_F(GunstandBinary, VersionNamesTheVersionAndTheCommit) {
    const Result r = Run("--version");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    static const std::regex line(
        R"(gunstand [0-9]+\.[0-9]+\.[0-9]+ \(commit ([0-9a-f]{7,40}(-modified)?|unknown)\)\n)");
    EXPECT_TRUE(std::regex_match(r.out, line)) << r.out;
}

TEST_F(GunstandBinary, SameSeedPlaysTheSameRun) {
    const std::string args =
        "--headless --scene Demo --script '" + kDemoScript + "' --frames 300 --seed 1234";
    ASSERT_EQ(Run(args + " --dump a.json").status, 0);
    ASSERT_EQ(Run(args + " --dump b.json").status, 0);
    const Json a = ReadJson("a.json");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a, ReadJson("b.json"));
}

// Without --scene a run starts at the splash and reaches the main menu on a frame that depends
// on the seed only, not on how fast the machine reads "GamePlay" in the background.
TEST_F(GunstandBinary, WithoutASceneTheRunStartsAtTheSplashAndReachesTheMenu) {
    const std::string args = "--headless --verbose --frames 720 --seed 99";
    const Result r = Run(args + " --dump a.json");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("gunstand: loaded scene Splash"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene \"GamePlay\" loaded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gunstand: scene GamePlay, 720 frames"), std::string::npos)
        << "the summary names the scene the run ended on: " << r.out;
    ASSERT_EQ(Run(args + " --dump b.json").status, 0);
    const Json a = ReadJson("a.json");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a, ReadJson("b.json"));
    EXPECT_NE(Named(a, "Gorlin"), nullptr);
    EXPECT_NE(Named(a, "ScreenManager"), nullptr) << "the splash's manager stays";
    EXPECT_EQ(Named(a, "Developer") != nullptr, DeveloperByDefault())
        << "only a developer's run carries the developer keys";
    EXPECT_EQ(a["registries"]["ScreenManager"]["SplashShown"], true);
}

// The developer keys, pressed through the script: they act in a developer's run (--developer,
// or every run of a build made for developers) and do nothing in a player's.
TEST_F(GunstandBinary, TheDeveloperKeysActOnlyInADevelopersRun) {
    EXPECT_NE(Run("--help").out.find("  --developer "), std::string::npos) << "--help names it";
    WriteScript("frames 2\nkey Delete\nkey J\nframes 2\n");
    struct Case {
        std::string args;
        bool keys;
    };
    const Case cases[] = {{"", DeveloperByDefault()}, {"--developer", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("with \"" + c.args + "\"");
        const Result r =
            Run("--headless --verbose --scene Demo --script script.txt --dump d.json " + c.args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("gunstand: a developer's run") != std::string::npos, c.keys) << r.out;
        EXPECT_EQ(r.out.find("Developer: every preference was cleared from") != std::string::npos,
                  c.keys)
            << "Delete: " << r.out;
        // Nothing is drawn headless, so the capture J asks for fails with one error.
        const std::string capture = "CaptureScreenshot: nothing is rendered headless; '";
        EXPECT_EQ(r.err.find(capture) != std::string::npos, c.keys) << "J: " << r.err;
        if (c.keys)
            EXPECT_NE(r.err.find(fs::path("screenshots/1.png").string()), std::string::npos)
                << r.err;
        else
            EXPECT_EQ(r.err, "");
        EXPECT_EQ(Named(ReadJson("d.json"), "Developer") != nullptr, c.keys);
    }
}

} // namespace

// The player's folders without --user-dir: XDG's, each with its fallback under HOME.
class PlayerFolders : public GunstandBinary {
protected:
    // A headless run with HOME set to the test's "home" and of the XDG variables only those in
    // `xdg` ("NAME=VALUE ...").
    Result RunEnv(const std::string& xdg, const std::string& args) {
        return Run("--headless --frames 1 " + args,
                   "env -u GUNSTAND_USER_DIR -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_DATA_HOME "
                   "HOME='" +
                       home_.string() + "' " + xdg);
    }
    void SetUp() override {
        GunstandBinary::SetUp();
        home_ = dir_ / "home";
        fs::create_directories(home_);
    }
    // An older build's folder: SDL's pref path for the config's company.
    fs::path OldFolder() const { return home_ / ".local/share/Gunstand Studio/Gunstand"; }

    // Every file an older build may have left, by its path under the old folder.
    struct Kept {
        std::string path;    // under the old folder
        std::string arrives; // where it must arrive, under HOME
    };
    std::vector<Kept> FillOldFolder() {
        const std::vector<Kept> kept = {
            {"preferences.json", ".config/gunstand/preferences.json"},
            {"preferences.json.damaged", ".config/gunstand/preferences.json.damaged"},
            {"gamecontrollerdb.txt", ".config/gunstand/gamecontrollerdb.txt"},
            {"logs/gunstand-20260101T000000Z-11.log",
             ".local/state/gunstand/logs/gunstand-20260101T000000Z-11.log"},
            {"crashes/crash-20260101T000000Z-11.txt",
             ".local/state/gunstand/crashes/crash-20260101T000000Z-11.txt"},
            {"screenshots/screenshot-20260101T000000Z-11-1.png",
             ".local/share/gunstand/screenshots/screenshot-20260101T000000Z-11-1.png"},
            {"notes.txt", ".local/share/gunstand/notes.txt"},
        };
        for (const Kept& k : kept) {
            fs::create_directories((OldFolder() / k.path).parent_path());
            std::ofstream(OldFolder() / k.path) << "kept: " << k.path << "\n";
        }
        return kept;
    }
    fs::path home_;
};

TEST_F(PlayerFolders, EachKindOfFileGoesToItsXdgFolder) {
    struct Case {
        std::string xdg;
        fs::path config, state;
    };
    const Case cases[] = {
        {"", home_ / ".config/gunstand", home_ / ".local/state/gunstand"},
        {"XDG_CONFIG_HOME='" + (dir_ / "cfg").string() + "' XDG_STATE_HOME='" +
             (dir_ / "st").string() + "'",
         dir_ / "cfg/gunstand", dir_ / "st/gunstand"},
        // A relative path is no XDG folder: the fallback is used.
        {"XDG_CONFIG_HOME=relative XDG_STATE_HOME=", home_ / ".config/gunstand",
         home_ / ".local/state/gunstand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg);
        fs::remove_all(home_);
        fs::create_directories(home_);
        const Result r = RunEnv(c.xdg, "");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(RunLogs(c.state).empty()) << c.state;
        EXPECT_TRUE(fs::is_directory(c.state / "crashes"));
        EXPECT_FALSE(fs::exists(dir_ / "relative"));
        // No folder of an older layout is made.
        EXPECT_FALSE(fs::exists(home_ / ".local/share/Gunstand Studio"));
    }
}

TEST_F(PlayerFolders, AnOlderBuildsFilesAllArriveAndTheOldFolderGoes) {
    const std::vector<Kept> kept = FillOldFolder();
    const Result r = RunEnv("", "");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const Kept& k : kept) {
        EXPECT_EQ(ReadText(home_ / k.arrives), "kept: " + k.path + "\n") << k.arrives;
    }
    EXPECT_FALSE(fs::exists(OldFolder()));
    EXPECT_FALSE(fs::exists(OldFolder().parent_path())) << "the empty company folder stays";
    // The older build's last crash is still told, from its new place.
    EXPECT_NE(r.err.find(
                  "the last run crashed; its report is " +
                  (home_ / ".local/state/gunstand/crashes/crash-20260101T000000Z-11.txt").string()),
              std::string::npos)
        << r.err;
    const std::vector<fs::path> logs = RunLogs(home_ / ".local/state/gunstand");
    ASSERT_EQ(logs.size(), 2u); // the old run's and this one's
    EXPECT_NE(
        ReadText(logs.back())
            .find("moved the player's files of an older version from " + OldFolder().string()),
        std::string::npos);
    // A second start has nothing to move and says nothing of it.
    const Result again = RunEnv("", "");
    EXPECT_EQ(again.err, "");
}

TEST_F(PlayerFolders, AFailedMoveLeavesTheOldFilesAndSaysSoOnce) {
    const std::vector<Kept> kept = FillOldFolder();
    // The config folder cannot be made: a file holds its parent's name.
    std::ofstream(dir_ / "blocked") << "not a folder\n";
    const Result r = RunEnv("XDG_CONFIG_HOME='" + (dir_ / "blocked").string() + "'", "");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto warnings = std::count(r.err.begin(), r.err.end(), '\n');
    EXPECT_EQ(warnings, 2) << r.err; // the move, and the crash the old folder told of
    EXPECT_NE(
        r.err.find("3 of the player's files of an older version stay in " + OldFolder().string()),
        std::string::npos)
        << r.err;
    for (const Kept& k : kept) {
        const bool config = k.arrives.rfind(".config/", 0) == 0;
        if (config)
            EXPECT_EQ(ReadText(OldFolder() / k.path), "kept: " + k.path + "\n") << k.path;
        else
            EXPECT_EQ(ReadText(home_ / k.arrives), "kept: " + k.path + "\n") << k.arrives;
    }
}
