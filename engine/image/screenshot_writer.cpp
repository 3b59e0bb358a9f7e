// ScreenshotWriter: see screenshot_writer.h. The file is opened on the caller's thread so the
// usual failure (a folder that cannot be written) is still answered at once; the encoding, by
// far the larger cost (a full HD frame took hundreds of milliseconds), happens on the worker.
#include "engine/image/screenshot_writer.h"

#include "engine/core/freed_memory.h"
#include "engine/core/log.h"
#include "engine/image/png_encoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker empties the queue before it ends: a shot asked for is a shot written.
    if (worker_.joinable())
        worker_.join();
}

namespace {

// True when `pixels` hold a whole width × height shot in `layout`; otherwise one error line.
bool PixelsFit(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& pixels, ShotLayout layout) {
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (layout.rgb ? 3u : 4u);
    if (width <= 0 || height <= 0 || pixels.size() != bytes) {
        Log::Error("render: cannot save {}: {} bytes of pixels for {}x{}", path, pixels.size(),
                   width, height);
        return false;
    }
    return true;
}

} // namespace

bool ScreenshotWriter::Queue(const std::string& path, int width, int height,
                             std::vector<std::uint8_t> pixels, ShotLayout layout) {
    if (!PixelsFit(path, width, height, pixels, layout))
        return false;
    std::FILE* file = Open(path);
    return file && QueueOpened(path, file, width, height, std::move(pixels), layout);
}

std::FILE* ScreenshotWriter::Open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Log::Error("render: cannot write {} ({}; is the folder writable?)", path,
                   std::strerror(errno));
    return file;
}

bool ScreenshotWriter::QueueOpened(const std::string& path, std::FILE* file, int width, int height,
                                   std::vector<std::uint8_t> pixels, ShotLayout layout) {
    if (!PixelsFit(path, width, height, pixels, layout)) {
        std::fclose(file);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    const std::size_t bytes = pixels.size();
    std::unique_lock lock(mutex_);
    // Each waiting shot holds a frame of pixels: past the budget, wait for the oldest to go
    // rather than drop one or let memory grow with every shot.
    done_.wait(lock,
               [&] { return queuedBytes_ == 0 || queuedBytes_ + bytes <= kQueueBudgetBytes; });
    queue_.push_back({path, file, width, height, std::move(pixels), layout});
    queuedBytes_ += bytes;
    if (!worker_.joinable())
        worker_ = std::thread([this] { Run(); });
    lock.unlock();
    wake_.notify_one();
    return true;
}

void ScreenshotWriter::Flush() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

std::size_t ScreenshotWriter::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t ScreenshotWriter::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void ScreenshotWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, and nothing left to write
        Shot shot = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool ok = Encode(shot);
        const std::size_t bytes = shot.pixels.size();
        shot.pixels = {};
        // A full HD frame's pixels and the encoder's buffers, freed at once: hand them back.
        ReleaseFreedMemory();
        lock.lock();
        busy_ = false;
        queuedBytes_ -= bytes;
        ++(ok ? written_ : failed_);
        lock.unlock();
        done_.notify_all();
        lock.lock();
    }
}

void ScreenshotWriter::PutInOrder(Shot& shot) {
    std::uint8_t* p = shot.pixels.data();
    const std::size_t bpp = shot.layout.rgb ? 3 : 4;
    const auto stride = static_cast<std::size_t>(shot.width) * bpp;
    if (shot.layout.bottomUp) {
        // Flipped in place: a second full-size copy would only raise the peak.
        for (int y = 0; y < shot.height / 2; ++y)
            std::swap_ranges(p + static_cast<std::size_t>(y) * stride,
                             p + static_cast<std::size_t>(y + 1) * stride,
                             p + static_cast<std::size_t>(shot.height - 1 - y) * stride);
    }
    if (!shot.layout.bgra && !shot.layout.opaque)
        return;
    const bool fixAlpha = shot.layout.opaque && !shot.layout.rgb;
    for (std::size_t i = 0; i < shot.pixels.size(); i += bpp) {
        if (shot.layout.bgra)
            std::swap(p[i], p[i + 2]);
        if (fixAlpha)
            p[i + 3] = 255;
    }
}

bool ScreenshotWriter::Encode(Shot& shot) {
    PutInOrder(shot);
    std::string error;
    const bool encoded = WritePng(shot.file, shot.width, shot.height, shot.pixels.data(), error,
                                  shot.layout.rgb ? 3 : 4);
    const bool closed = std::fclose(shot.file) == 0;
    if (encoded && closed) {
        Log::Info("render: saved {} ({}x{})", shot.path, shot.width, shot.height);
        return true;
    }
    // Half a picture is worse than none: a reader would take it for the whole. Only a file of
    // our own making goes (a device named as the path stays).
    std::error_code ec;
    if (std::filesystem::is_regular_file(shot.path, ec))
        std::filesystem::remove(shot.path, ec);
    Log::Error("render: cannot write {} ({}; is the disk full?)", shot.path,
               encoded ? "the file did not close" : error);
    return false;
}

} // namespace engine
