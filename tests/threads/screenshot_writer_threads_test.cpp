// Screenshots encoded on the writer's thread while the caller goes on queueing: every shot is
// written whole and in order even when the queue is full and the writer is destroyed at once,
// a file that cannot be made is refused at once, and a write that fails is one error line
// (also run under ThreadSanitizer, the tsan preset).
#include "engine/core/log.h"
#include "engine/image/screenshot_writer.h"
#include "engine/image/sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A picture that says which shot it is: the shot's number in the red of its first pixel, and a
// gradient that row order would spoil.
std::vector<std::uint8_t> Picture(int width, int height, int number) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x == 0 && y == 0 ? number : x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    return px;
}

class ScreenshotWriterTest : public ::testing::Test {
protected:
    ScreenshotWriterTest()
        : dir_(fs::temp_directory_path() / ("gunstand-shots-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::AddSink(log_);
    }
    ~ScreenshotWriterTest() override {
        Log::RemoveSink(log_);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();
};

TEST_F(ScreenshotWriterTest, EveryShotIsWrittenWholeThoughTheQueueFillsAndTheWriterGoes) {
    // 4 MB each: the budget holds a handful, so queueing waits on the writer part of the time.
    constexpr int kWidth = 1024, kHeight = 1024, kShots = 12;
    {
        ScreenshotWriter writer;
        for (int i = 0; i < kShots; ++i)
            ASSERT_TRUE(writer.Queue((dir_ / (std::to_string(i) + ".png")).string(), kWidth,
                                     kHeight, Picture(kWidth, kHeight, i)));
        // Destroyed with shots still queued: they are written before it returns.
    }
    for (int i = 0; i < kShots; ++i) {
        std::string err;
        auto shot = Sprite::FromPngFile((dir_ / (std::to_string(i) + ".png")).string(), err);
        ASSERT_NE(shot, nullptr) << i << ": " << err;
        ASSERT_EQ(shot->width, kWidth);
        ASSERT_EQ(shot->height, kHeight);
        EXPECT_EQ(shot->PixelAt(0, 0).r, i);
        EXPECT_EQ(shot->PixelAt(5, 9), glm::u8vec4(5, 9, 7, 255));
        EXPECT_EQ(shot->PixelAt(kWidth - 1, kHeight - 1), glm::u8vec4(255, 255, 7, 255));
    }
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(ScreenshotWriterTest, FlushWaitsForTheFilesAndFailuresAreCountedAndSaid) {
    ScreenshotWriter writer;
    // A folder that does not exist: refused before anything is queued.
    EXPECT_FALSE(writer.Queue((dir_ / "missing" / "x.png").string(), 4, 4, Picture(4, 4, 1)));
    EXPECT_TRUE(log_->ContainsPart("is the folder writable?"));
    // Pixels that do not fill the size: refused too.
    EXPECT_FALSE(writer.Queue((dir_ / "short.png").string(), 4, 4, std::vector<std::uint8_t>(9)));
    EXPECT_FALSE(fs::exists(dir_ / "short.png"));

    ASSERT_TRUE(writer.Queue((dir_ / "a.png").string(), 64, 32, Picture(64, 32, 3)));
    // A device that takes no bytes: the write fails on the worker, and the device stays.
    const bool full = fs::exists("/dev/full");
    if (full) {
        ASSERT_TRUE(writer.Queue("/dev/full", 64, 32, Picture(64, 32, 4)));
    }
    writer.Flush();
    EXPECT_TRUE(fs::exists(dir_ / "a.png"));
    EXPECT_GT(fs::file_size(dir_ / "a.png"), 0u);
    EXPECT_EQ(writer.written(), 1u);
    if (full) {
        EXPECT_EQ(writer.failed(), 1u);
        EXPECT_TRUE(log_->ContainsPart("cannot write /dev/full"));
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
}

} // namespace
} // namespace engine
