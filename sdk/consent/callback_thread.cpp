/*
 * Hands jobs to one worker thread and blocks the caller until its job is done or a time limit
 * passes. The first RunAndWait() starts the worker, Loop() takes the jobs in order and counts the
 * finished ones, and the destructor stops and joins it. One mutex guards the queue, the counters
 * and the stop flag.
 */
#include "sdk/consent/callback_thread.h"

#include "engine/core/log.h"

#include <chrono>

namespace sdk {

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::thread::id CallbackThread::id() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

bool CallbackThread::RunAndWait(std::function<void()> job, double maxWaitSeconds) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { Loop(); });
    queue_.push_back(std::move(job));
    const std::uint64_t ticket = ++posted_;
    wake_.notify_one();
    // The wait releases the mutex so that Loop() can take the job. With three jobs posted before,
    // the ticket is 4 and the wait ends once finished_ reaches 4; a timeout does not cancel the
    // job.
    const bool finished = done_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds),
                                         [&] { return finished_ >= ticket; });
    if (!finished)
        engine::Log::Error("consent: a callback still runs after {} s on the module's thread; "
                           "the frame goes on without it",
                           maxWaitSeconds);
    return finished;
}

void CallbackThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        std::vector<std::function<void()>> jobs;
        jobs.swap(queue_);
        for (auto& job : jobs) {
            // Unlocked, so that a job may call id() while it runs.
            lock.unlock();
            job();
            lock.lock();
            ++finished_;
            done_.notify_all();
            if (stop_)
                return;
        }
    }
}

} // namespace sdk
