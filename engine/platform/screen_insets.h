// ScreenInsets: strips along the screen's edges, in pixels, that the UI keeps its controls out of
// (a notch, rounded corners, an overlay such as a banner).
#pragma once

namespace engine {

/// Widths of the four edge strips, in screen pixels.
struct ScreenInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    ScreenInsets& operator+=(const ScreenInsets& o) {
        left += o.left;
        top += o.top;
        right += o.right;
        bottom += o.bottom;
        return *this;
    }
    friend ScreenInsets operator+(ScreenInsets a, const ScreenInsets& b) { return a += b; }
    friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

} // namespace engine
