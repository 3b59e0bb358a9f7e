// The screen shapes the layout tests check every shipped canvas and camera at: desktop and
// tablet sizes with no insets, and the two phone sizes also with a simulated notch (landscape:
// on one side, the rounded corners on the other) and a home indicator strip.
#pragma once

#include "engine/platform/screen_insets.h"

namespace game::test {

struct Shape {
    const char* name;
    int width, height;
    engine::ScreenInsets safeArea;
};

inline constexpr Shape kShapes[] = {
    {"1280x720", 1280, 720, {}},
    {"1920x1080", 1920, 1080, {}},
    {"2400x1080 (20:9)", 2400, 1080, {}},
    {"2340x1080 (19.5:9)", 2340, 1080, {}},
    {"1024x768 (4:3)", 1024, 768, {}},
    {"2400x1080 notch", 2400, 1080, {110, 0, 60, 50}},
    {"2340x1080 notch", 2340, 1080, {90, 0, 90, 40}},
};

} // namespace game::test
