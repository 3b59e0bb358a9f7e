/*
 * Runs jobs one at a time on a thread that the first job starts, while the caller waits for its
 * own job or a time limit. RunAndWait queues under the mutex and sleeps; Loop takes the whole
 * queue, runs each job with the mutex released and counts it in done_. Stopping takes effect
 * between jobs.
 */
#include "sdk/base/worker.h"

#include "engine/core/log.h"

#include <chrono>

namespace sdk {

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::thread::id Worker::id() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

bool Worker::RunAndWait(std::function<void()> job, double maxWaitSeconds) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { Loop(); });
    queue_.push_back(std::move(job));
    // Jobs finish in queue order, so a count identifies this one: after two earlier jobs the
    // ticket is 3, and the wait ends when done_ reaches 3.
    const std::uint64_t ticket = ++posted_;
    wake_.notify_one();
    const bool finished = finished_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds),
                                             [&] { return done_ >= ticket; });
    if (!finished)
        engine::Log::Error("sdk: a {} callback on its worker thread took longer than {} s; "
                           "the frame goes on without waiting (does a handler block?)",
                           owner_, maxWaitSeconds);
    return finished;
}

void Worker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        std::vector<std::function<void()>> jobs;
        jobs.swap(queue_);
        lock.unlock();
        for (auto& job : jobs) {
            job();
            std::lock_guard doneLock(mutex_);
            ++done_;
            finished_.notify_all();
            if (stop_)
                return;
        }
        lock.lock();
    }
}

} // namespace sdk
