// MainThreadQueue: work handed from other threads to the frame loop.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// A thread-safe queue drained once per frame on the main thread.
class MainThreadQueue {
public:
    /// Queues `work`; callable from any thread.
    void Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }
    /// Runs everything queued before the call (work posted while draining waits a frame).
    void Drain() {
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty())
                return;
            running_.swap(pending_);
        }
        for (auto& work : running_)
            work();
        running_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

} // namespace engine
