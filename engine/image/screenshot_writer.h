// ScreenshotWriter: PNG files encoded and written on a thread of their own, so that the frame
// that takes a screenshot only reads its pixels back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// How a read-back frame's pixels lie: the writer's thread puts them right before encoding,
/// so the frame that read them pays for none of it.
struct ShotLayout {
    bool bottomUp = false; // rows bottom to top (a GL read-back)
    bool bgra = false;     // blue, green, red, alpha (the window's own order, read fastest)
    bool opaque = false;   // alpha is whatever the window left there: make it 255
    bool rgb = false;      // three bytes a pixel, no alpha (an opaque window read as it is)
};

/// Writes queued RGBA images as PNG files, in the order queued, on one worker thread started
/// with the first shot. No shot is dropped: while the waiting shots hold more than a budget of
/// pixels, queueing another waits for the oldest to be written. The destructor writes every
/// queued shot, then joins the worker.
class ScreenshotWriter {
public:
    /// Pixels the queue may hold before Queue waits (two 1920x1080 shots and then some).
    static constexpr std::size_t kQueueBudgetBytes = 32u << 20;

    ScreenshotWriter() = default;
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    /// Creates `path` now, so that a folder that cannot be written is refused here (false, with
    /// one error line), and queues `pixels` (`width` x `height` RGBA, rows top to bottom) to be
    /// encoded into it; `layout` says how the pixels differ from that.
    bool Queue(const std::string& path, int width, int height, std::vector<std::uint8_t> pixels,
               ShotLayout layout = {});
    /// Queue in two steps, for pixels that come later: `path` created now (null, with one
    /// error line, when it cannot be), then its pixels queued into `file` (which the writer
    /// then owns and closes; on a refusal too).
    static std::FILE* Open(const std::string& path);
    bool QueueOpened(const std::string& path, std::FILE* file, int width, int height,
                     std::vector<std::uint8_t> pixels, ShotLayout layout);
    /// Returns once every shot queued so far is written (or has failed, with its error line).
    void Flush();
    /// Shots written whole so far, and shots whose file could not be written.
    std::size_t written() const;
    std::size_t failed() const;

private:
    struct Shot {
        std::string path;
        std::FILE* file = nullptr;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
        ShotLayout layout;
    };
    void Run();
    static bool Encode(Shot& shot);
    /// Turns a shot's pixels into RGBA rows top to bottom, in place.
    static void PutInOrder(Shot& shot);

    mutable std::mutex mutex_;
    std::condition_variable wake_; // a shot was queued, or the writer is stopping
    std::condition_variable done_; // a shot was written
    std::deque<Shot> queue_;
    std::size_t queuedBytes_ = 0;
    bool busy_ = false; // the worker holds a shot taken off the queue
    bool stopping_ = false;
    std::size_t written_ = 0;
    std::size_t failed_ = 0;
    std::thread worker_; // last: started after everything it reads
};

} // namespace engine
