// Screen: the size of the window or headless frame the world draws to.
#pragma once

namespace engine {

/// Size of the screen in pixels; positions on it have their origin at the bottom left, y up.
struct Screen {
    int width = 1920;
    int height = 1080;
};

} // namespace engine
