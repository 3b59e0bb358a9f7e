#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A window is judged once it holds this much time (and at least kMinFrames frames), so a
// slow GL is judged as often as a fast one.
constexpr double kWindowSeconds = 0.5;
constexpr int kMinFrames = 5;
// A larger scale is tried only when the frames, if all of their time grew with the pixels,
// would still take at most this share of the budget.
constexpr double kUpHeadroom = 0.8;
// The wait after any change before a larger scale is tried, doubled per miss at that scale.
constexpr double kUpWaitSeconds = 2.0;
constexpr int kMaxWaitDoublings = 4;

} // namespace

void RenderScale::Configure(float scale, bool adaptive) {
    frames_ = 0;
    windowSeconds_ = sinceChange_ = lastMedian_ = 0.0;
    settling_ = false;
    misses_.fill(0);
    if (scale > 0.0f && std::isfinite(scale)) {
        adaptive_ = false;
        scale_ = std::clamp(scale, kMin, kMax);
        return;
    }
    adaptive_ = adaptive;
    // A software GL starts in the middle: the first frames of a scene (a hand-over) are its
    // slowest, and the scale climbs within seconds where there is room.
    step_ = adaptive ? kAdaptiveStartStep : 0;
    scale_ = kSteps[static_cast<std::size_t>(step_)];
}

bool RenderScale::AddFrame(double seconds) {
    if (!adaptive_ || !(seconds >= 0.0) || !std::isfinite(seconds))
        return false;
    window_[static_cast<std::size_t>(frames_++)] = seconds;
    windowSeconds_ += seconds;
    sinceChange_ += seconds;
    if ((windowSeconds_ < kWindowSeconds || frames_ < kMinFrames) && frames_ < kWindowFrames)
        return false;
    // The median: a hitch (a scene swapped in, a screenshot) is one frame, not a trend.
    const auto end = window_.begin() + frames_;
    const auto middle = window_.begin() + frames_ / 2;
    std::nth_element(window_.begin(), middle, end);
    const double median = *middle;
    frames_ = 0;
    windowSeconds_ = 0.0;
    if (settling_) {
        // The first window after a change still holds the change's own cost (new targets).
        settling_ = false;
        return false;
    }
    lastMedian_ = median;
    return Judge(median);
}

bool RenderScale::Judge(double median) {
    const int last = static_cast<int>(kSteps.size()) - 1;
    if (median > kBudgetSeconds && step_ < last) {
        // Down at once to the scale the pixels' share predicts: the largest step whose frame
        // (all its time taken as growing with the pixels) fits the budget — a lower bound on
        // the saving, so one move is usually enough.
        const double wanted = scale_ * std::sqrt(kBudgetSeconds / median);
        int step = step_ + 1;
        while (step < last && kSteps[static_cast<std::size_t>(step)] > wanted)
            ++step;
        misses_[static_cast<std::size_t>(step_)] = static_cast<std::uint8_t>(
            std::min<int>(misses_[static_cast<std::size_t>(step_)] + 1, kMaxWaitDoublings));
        MoveTo(step);
        return true;
    }
    if (step_ == 0)
        return false;
    const float up = kSteps[static_cast<std::size_t>(step_ - 1)];
    const double grown =
        median * static_cast<double>(up * up) / static_cast<double>(scale_ * scale_);
    const double wait =
        kUpWaitSeconds * static_cast<double>(1 << misses_[static_cast<std::size_t>(step_ - 1)]);
    if (grown <= kUpHeadroom * kBudgetSeconds && sinceChange_ >= wait) {
        MoveTo(step_ - 1);
        return true;
    }
    return false;
}

void RenderScale::MoveTo(int step) {
    step_ = step;
    scale_ = kSteps[static_cast<std::size_t>(step)];
    sinceChange_ = 0.0;
    settling_ = true;
}

} // namespace engine
