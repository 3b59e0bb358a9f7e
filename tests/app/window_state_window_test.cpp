// The window between runs, through the real binary in a window: its size, place and full-screen
// state come back at the next start (window.json in the player's state folder), a place on no
// display is centred, a damaged file is one warning; and the window's class is the desktop
// entry's name, so docks match the window to it.
#include "engine/reflect/field_codec.h"
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::test::ReadText;

class WindowStateTest : public ::testing::Test {
protected:
    WindowStateTest()
        : dir_(fs::temp_directory_path() /
               ("gunstand_window_state_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "user");
        // Other tests' windows may take the focus on a shared display; a run without a script
        // would pause then (docs/window.md), so this player keeps playing unfocused.
        std::ofstream(dir_ / "user/preferences.json") << R"({"KeepPlayingUnfocused": 1})";
    }
    ~WindowStateTest() override { fs::remove_all(dir_); }

    // A plain run of a few frames in a window (no script: a scripted run leaves the state alone).
    int RunWindow(const std::string& args, std::string& err) {
        const std::string cmd = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=x11 " +
                                "SDL_AUDIODRIVER=dummy '" + Binary() + "' --frames 6 " + args +
                                " --user-dir user >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        err = ReadText(dir_ / "err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    Json State() const { return Json::parse(ReadText(dir_ / "user/window.json"), nullptr, false); }
    static std::string Binary() { return std::string(GUNSTAND_BINARY_DIR) + "/gunstand"; }

    fs::path dir_;
};

TEST_F(WindowStateTest, SizePlaceAndFullScreenComeBackAtTheNextStart) {
    std::string err;
    ASSERT_EQ(RunWindow("--size 640x360", err), 0) << err;
    Json s = State();
    ASSERT_TRUE(s.is_object()) << ReadText(dir_ / "user/window.json");
    EXPECT_EQ(s["width"], 640);
    EXPECT_EQ(s["height"], 360);
    EXPECT_EQ(s["fullscreen"], false);
    const int centredX = s["x"], centredY = s["y"];

    // Without --size the window opens as the last run left it (and says so again at its end).
    ASSERT_EQ(RunWindow("", err), 0) << err;
    s = State();
    EXPECT_EQ(s["width"], 640);
    EXPECT_EQ(s["height"], 360);
    EXPECT_EQ(s["x"], centredX);
    EXPECT_EQ(s["y"], centredY);

    // Full screen is kept, with the window it leaves for.
    ASSERT_EQ(RunWindow("--fullscreen", err), 0) << err;
    ASSERT_EQ(RunWindow("", err), 0) << err;
    s = State();
    EXPECT_EQ(s["fullscreen"], true);
    EXPECT_EQ(s["width"], 640);
    EXPECT_EQ(s["height"], 360);
    EXPECT_EQ(err, "");
}

TEST_F(WindowStateTest, APlaceOnNoDisplayIsCentredAndADamagedFileIsOneWarning) {
    struct Case {
        const char* file;
        int x, y;          // where the window is then (-1: centred, as a first start)
        const char* warns; // part of the one warning; empty: none
    };
    const Case cases[] = {
        {R"({"x": 40, "y": 30, "width": 400, "height": 300, "fullscreen": false})", 40, 30, ""},
        // The display it was on is gone: centred.
        {R"({"x": -9000, "y": 30, "width": 400, "height": 300, "fullscreen": false})", -1, -1, ""},
        {R"({"x": 40, "y": 30, "width": 400)", -1, -1, "is damaged"},
        {R"({"x": 40, "y": 30, "width": 99999999, "height": 300, "fullscreen": false})", -1, -1,
         "is damaged"},
    };
    std::string err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(dir_ / "user/window.json") << c.file;
        ASSERT_EQ(RunWindow("--size 400x300", err), 0) << err;
        const Json s = State();
        ASSERT_TRUE(s.is_object()) << "the file is written again";
        if (c.x >= 0) {
            EXPECT_EQ(s["x"], c.x);
            EXPECT_EQ(s["y"], c.y);
        } else {
            // Centred on the display, as a first start is.
            EXPECT_NE(s["x"], -9000);
            EXPECT_GE(s["x"].get<int>(), 0);
        }
        if (*c.warns) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(c.warns), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(WindowStateTest, TheWindowsClassIsTheDesktopEntrysName) {
    if (std::system("command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "xwininfo is missing (x11-utils; scripts/bootstrap)";
    // The window is listed while the run lasts (other tests' windows may share the display).
    // The run lasts until it is seen (at most 30 s): a loaded machine may open it late. A run
    // that ends without a window is started again, twice at most: with many tests connecting
    // at once the display's server can refuse a connection ("x11 not available").
    const std::string cmd =
        "cd '" + dir_.string() + "' && { for run in 1 2 3; do SDL_VIDEODRIVER=x11 " +
        "SDL_AUDIODRIVER=dummy '" + Binary() +
        "' --size 320x240 --frames 1000000 --user-dir user >game.txt 2>&1 & pid=$!; seen=; " +
        "for i in $(seq 300); do xwininfo -root -tree >tree.txt 2>&1; " +
        "grep -q 'com.gunstand' tree.txt && { seen=1; break; }; " +
        "kill -0 $pid 2>/dev/null || break; sleep 0.1; done; " +
        "kill $pid 2>/dev/null; wait $pid; [ -n \"$seen\" ] && break; sleep 0.5; done; true; }";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string tree = ReadText(dir_ / "tree.txt");
    EXPECT_NE(tree.find("\"Gunstand\": (\"com.gunstand.simulator\" \"com.gunstand.simulator\")"),
              std::string::npos)
        << tree << "\nthe game said:\n"
        << ReadText(dir_ / "game.txt");
}

} // namespace
