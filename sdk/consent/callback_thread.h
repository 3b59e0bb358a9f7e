// CallbackThread: the consent module's own thread, on which it raises its callbacks as a real
// SDK does from its threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk {

/// One thread, started on first use, that runs jobs in order.
class CallbackThread {
public:
    CallbackThread() = default;
    /// Finishes the job running, drops the rest and joins.
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    /// Runs `job` on the thread and waits for it, so that what it hands to the main thread is
    /// there at the next frame (runs stay reproducible frame by frame). Waits at most
    /// `maxWaitSeconds`; false with one log line when the job was still running then.
    bool RunAndWait(std::function<void()> job, double maxWaitSeconds = 2.0);
    /// The thread's id (a default id before the first job).
    std::thread::id id() const;

private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::function<void()>> queue_;
    std::uint64_t posted_ = 0;
    std::uint64_t finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace sdk
