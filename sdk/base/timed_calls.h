// TimedCalls: the stand-in networks' pending work (a load that finishes, an event to raise),
// run on the main thread once its time has come and never in the frame that scheduled it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace sdk {

/// Calls due at an unscaled time, stepped once per frame on the main thread.
class TimedCalls {
public:
    TimedCalls() {
        pending_.reserve(16);
        running_.reserve(16);
    }
    /// Runs `call` at the first frame after this one whose unscaled time is at least
    /// `seconds` later than now.
    void After(double seconds, std::function<void()> call) {
        pending_.push_back({now_ + (seconds > 0.0 ? seconds : 0.0), frame_, std::move(call)});
    }
    /// Advances to `now` (unscaled seconds) and frame `frame`, then runs what is due, in the
    /// order scheduled. A call may schedule more; those wait for a later frame.
    void Step(double now, std::int64_t frame) {
        now_ = now;
        frame_ = frame;
        if (pending_.empty())
            return;
        for (std::size_t i = 0; i < pending_.size();) {
            if (pending_[i].due <= now && pending_[i].frame < frame) {
                running_.push_back(std::move(pending_[i]));
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (auto& entry : running_)
            entry.call();
        running_.clear();
    }
    /// Unscaled seconds of the last step.
    double now() const { return now_; }
    /// Frame of the last step.
    std::int64_t frame() const { return frame_; }
    /// Number of calls still waiting.
    std::size_t size() const { return pending_.size(); }

private:
    struct Entry {
        double due;
        std::int64_t frame;
        std::function<void()> call;
    };
    std::vector<Entry> pending_;
    std::vector<Entry> running_;
    double now_ = 0.0;
    std::int64_t frame_ = 0;
};

} // namespace sdk
