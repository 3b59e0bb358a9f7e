// Time: the frame clock of one world. Scaled time drives gameplay; unscaled time the UI.
#pragma once

#include <cstdint>

namespace engine {

/// Frame clock. The world advances it once per frame; behaviours read it.
struct Time {
    /// Seconds of the current frame, scaled by `timeScale`.
    float deltaTime = 0.0f;
    /// Seconds of the current frame, unscaled.
    float unscaledDeltaTime = 0.0f;
    /// Factor applied to gameplay time; 0 freezes waits, physics and animation.
    float timeScale = 1.0f;
    /// Scaled seconds since the world started.
    double time = 0.0;
    /// Unscaled seconds since the world started.
    double unscaledTime = 0.0;
    /// Frames begun since the world started (1 during the first frame).
    std::int64_t frameCount = 0;
    /// Seconds per fixed physics step (scaled).
    float fixedDeltaTime = 0.02f;
    /// Longest frame the world accepts; longer frames are clamped (the window loop's hitches).
    float maximumDeltaTime = 0.1f;
};

} // namespace engine
