// Worker: a thread of the sdk stand-ins on which they raise their off-thread callbacks, as a
// real SDK does from its own threads. The ad networks and the consent module each own one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk {

/// A lazily started thread that runs jobs one at a time.
class Worker {
public:
    /// `owner` names the worker in its log line ("ad networks", "consent").
    explicit Worker(std::string owner = "ad networks") : owner_(std::move(owner)) {}
    /// Finishes the job running, drops the rest (their owner is going away) and joins.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Runs `job` on the worker thread and waits until it has finished, so that what the job
    /// posts to the main thread is there at the start of the next frame (runs stay
    /// reproducible frame by frame). Waits at most `maxWaitSeconds`; false (and one log line)
    /// when the job was still running then.
    bool RunAndWait(std::function<void()> job, double maxWaitSeconds = 2.0);
    /// The worker thread's id (default-constructed before the first job).
    std::thread::id id() const;

private:
    void Loop();

    const std::string owner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::function<void()>> queue_;
    std::uint64_t posted_ = 0;
    std::uint64_t done_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace sdk
