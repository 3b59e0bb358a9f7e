// RenderScale: the share of the screen's resolution the 3D scene is drawn at (the UI is always
// drawn at full resolution). Fixed where the player chose one, or where the GL is hardware
// (1.0); on a software GL it adapts to hold each frame within 1/60 s of wall time, in steps and
// with a hysteresis chosen so the picture does not pump (docs/render-scale.md).
#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Chooses the scene's render scale from the frame times it is told.
class RenderScale {
public:
    /// The scales it moves between, largest first.
    static constexpr std::array<float, 5> kSteps{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    /// The frame time held to: one frame of a 60 Hz display.
    static constexpr double kBudgetSeconds = 1.0 / 60.0;
    /// The smallest and largest scale a player may choose.
    static constexpr float kMin = 0.5f;
    static constexpr float kMax = 1.0f;
    /// Where an adaptive scale starts (0.7).
    static constexpr int kAdaptiveStartStep = 2;

    /// `scale` in [kMin, kMax] fixes it (clamped; 0: automatic); `adaptive` is what automatic
    /// means here (true on a software GL). Starts at the fixed scale, at 1 on hardware, and at
    /// the middle step when adaptive.
    void Configure(float scale, bool adaptive);

    /// The scale to draw the next frame at.
    float scale() const { return scale_; }
    /// True while it adapts to the frame times.
    bool adaptive() const { return adaptive_; }
    /// The frame time median of the last window judged, seconds (0 before the first).
    double lastMedian() const { return lastMedian_; }

    /// Takes one frame's wall time (from the start of its work to the end of its swap); true
    /// when the scale changed for the next frame.
    bool AddFrame(double seconds);

private:
    /// Judges the window just filled; true when the scale changed.
    bool Judge(double median);
    void MoveTo(int step);

    static constexpr int kWindowFrames = 64;

    float scale_ = 1.0f;
    bool adaptive_ = false;
    int step_ = 0;
    std::array<double, kWindowFrames> window_{};
    int frames_ = 0;
    double windowSeconds_ = 0.0;
    // Seconds of frames since the last change, and since the window that follows it.
    double sinceChange_ = 0.0;
    bool settling_ = false;
    // Per step, how many times frames at that scale went over the budget: each doubles the
    // time to wait before trying that scale again.
    std::array<std::uint8_t, kSteps.size()> misses_{};
    double lastMedian_ = 0.0;
};

} // namespace engine
