// Opening the window (Xvfb): on a software GL the window and its context are made once, shown,
// and drawn without multisampling; on hardware the hidden plain window gives way to a
// multisampled one. SDL numbers windows in the order they are made, so the kept window's id
// tells how many were made for it.
#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace engine;

std::string GlRendererName() {
    using GetStringFn = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

TEST(WindowOpenTest, ASoftwareGlWindowIsMadeOnceAndShownWithoutMultisampling) {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // A window of our own first: the next one made gets the id after it.
    SDL_Window* marker = SDL_CreateWindow("marker", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(marker, nullptr) << SDL_GetError();
    const Uint32 before = SDL_GetWindowID(marker);
    SDL_DestroyWindow(marker);
    {
        sdl::SdlWindow window;
        sdl::WindowOptions options;
        options.width = 320;
        options.height = 180;
        options.samples = 4;
        ASSERT_TRUE(window.Open(options)) << "no window: is there an X display?";
        const std::string gl = GlRendererName();
        ASSERT_FALSE(gl.empty());
        const bool software = gl.find("llvmpipe") != std::string::npos ||
                              gl.find("softpipe") != std::string::npos ||
                              gl.find("SwiftShader") != std::string::npos;
        EXPECT_NE(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_SHOWN, 0u)
            << "the kept window must be on screen";
        if (software) {
            EXPECT_EQ(SDL_GetWindowID(window.handle()), before + 1)
                << "a software GL's window was made more than once (" << gl << ")";
            EXPECT_EQ(window.samples(), 0);
        } else {
            EXPECT_EQ(window.samples(), 4) << gl;
        }
        window.Swap();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
