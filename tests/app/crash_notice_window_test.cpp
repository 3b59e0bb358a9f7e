// The game in a window after a crash: the start shows a notice naming the report at the top of
// the screen; the game goes on beneath it, its OK button puts it away, and the next start does
// not show it again. Played through the real binary with a script, as a player's run.
#include "engine/image/sprite.h"
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using engine::test::ReadText;

class CrashNoticeWindowTest : public ::testing::Test {
protected:
    CrashNoticeWindowTest()
        : dir_(fs::temp_directory_path() /
               ("gunstand_crash_notice_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "user" / "crashes");
    }
    ~CrashNoticeWindowTest() override { fs::remove_all(dir_); }

    // Plays `script` in a 1280×720 window; returns the exit status, stderr in `err`.
    int Play(const std::string& script, std::string& err) {
        std::ofstream(dir_ / "script.txt") << script;
        const fs::path binary = fs::path(GUNSTAND_BINARY_DIR) / "gunstand";
        // As the other window runs of the binary: no sound card is needed.
        const std::string cmd = "cd '" + dir_.string() +
                                "' && SDL_VIDEODRIVER=x11 "
                                "SDL_AUDIODRIVER=dummy '" +
                                binary.string() +
                                "' --size 1280x720 --script script.txt --screenshot-dir shots " +
                                "--user-dir user >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        err = ReadText(dir_ / "err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::shared_ptr<engine::Sprite> Shot(const std::string& name) {
        std::string error;
        auto shot = engine::Sprite::FromPngFile((dir_ / "shots" / name).string(), error);
        EXPECT_NE(shot, nullptr) << error;
        return shot;
    }

    fs::path dir_;
};

TEST_F(CrashNoticeWindowTest, TheNextStartShowsTheReportOnceAndTheNoticeCloses) {
    const fs::path report = dir_ / "user" / "crashes" / "crash-20260101T000000Z-42.txt";
    std::ofstream(report) << "crash report\n";
    std::string err;
    ASSERT_EQ(Play("frames 5\nshot notice.png\nclick CrashNoticeClose\nframes 3\n"
                   "shot closed.png\nquit\n",
                   err),
              0)
        << err;
    EXPECT_NE(err.find("the last run crashed; its report is"), std::string::npos) << err;
    EXPECT_NE(err.find("crash-20260101T000000Z-42.txt"), std::string::npos) << err;

    const auto notice = Shot("notice.png");
    const auto closed = Shot("closed.png");
    ASSERT_TRUE(notice && closed);
    ASSERT_EQ(notice->width, 1280);
    // The notice's OK button (blue) at the top right of its panel, 55 px below the top edge;
    // gone once closed.
    const glm::u8vec4 button = notice->PixelAt(1037, 75);
    EXPECT_GT(button.b, button.r + 80)
        << int(button.r) << "," << int(button.g) << "," << int(button.b);
    EXPECT_NE(closed->PixelAt(1037, 75), button);
    // Its panel covers the top of the screen between the edges: most of it changed.
    int changed = 0, total = 0;
    for (int y = 20; y < 100; y += 4)
        for (int x = 200; x < 1080; x += 8, ++total)
            changed += notice->PixelAt(x, y) != closed->PixelAt(x, y);
    EXPECT_GT(changed, total * 3 / 4) << changed << " of " << total;

    // Told once: the next start has no notice to close.
    ASSERT_EQ(Play("frames 3\nclick CrashNoticeClose\nquit\n", err), 2);
    EXPECT_EQ(err.find("the last run crashed"), std::string::npos) << err;
    EXPECT_NE(err.find("CrashNoticeClose"), std::string::npos) << err;
}

} // namespace
