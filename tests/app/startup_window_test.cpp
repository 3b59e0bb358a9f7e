// The start of a run in a real window (Xvfb, Mesa's software GL), stepped at a fixed frame time:
// the splash logo with its cartridges, the loading bar half full, and the main menu after the
// swap to "GamePlay" (its images made during the loading screen), each captured and checked
// where it stands on screen.
#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"
#include "tests/app/capture_shot.h"
#include "tests/content/gameplay_content.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

namespace game::test {
namespace {

namespace fs = std::filesystem;

// The window is declared before the harness: the world's renderer frees its GL objects while
// the context still exists.
class StartupWindowTest : public ::testing::Test {
protected:
    StartupWindowTest() {
        game::RegisterGameTypes();
        harness_ = std::make_unique<engine::test::Harness>();
    }
    static void SetUpTestSuite() {
        // Explicit drivers: a silent fallback to another one must not hide a failure.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    engine::test::Harness& h() { return *harness_; }
    engine::World& world() { return harness_->world(); }

    void Open(int width, int height) {
        engine::sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        ASSERT_TRUE(window_.Open(options))
            << "no window: is there an X display (scripts/with-display)?";
        world().screen() = engine::Screen{window_.drawableWidth(), window_.drawableHeight()};
        renderer_ = &world().AddSystemAs<engine::Renderer, engine::gl::GlRenderer>(
            window_.isGles() ? engine::gl::GlDialect::Es30 : engine::gl::GlDialect::Core33, 4);
        ASSERT_TRUE(renderer_->Init());
        renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        ASSERT_EQ(MissingGameplayContent(world()), "");
        world().random().Seed(7u);
        ASSERT_TRUE(h().scenes()->LoadSceneNow("Splash"));
    }

    std::shared_ptr<engine::Sprite> Capture(const std::string& name) {
        return engine::test::CaptureShot(
            *renderer_, world(),
            fs::temp_directory_path() / ("gunstand-startup-window-" + std::to_string(::getpid())) /
                name);
    }
    // The pixel at a point of the object's screen rectangle, (0, 0) its bottom left, (1, 1) its
    // top right.
    glm::u8vec4 At(const engine::Sprite& shot, std::string_view path, float u, float v) {
        const engine::SceneObject* o = h().Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o)
            return {};
        const engine::Rect r = world().GetSystem<engine::UiSystem>()->ScreenRect(*o);
        const int x = std::clamp(static_cast<int>(r.x + u * r.width), 0, shot.width - 1);
        const int y = std::clamp(static_cast<int>(r.y + v * r.height), 0, shot.height - 1);
        return shot.PixelAt(x, shot.height - 1 - y);
    }
    static bool Orange(glm::u8vec4 p) { return p.r > 170 && p.g > 70 && p.g < 220 && p.b < 110; }
    static bool Dark(glm::u8vec4 p) { return p.r + p.g + p.b < 3 * 70; }
    std::string Errors() { return UnexpectedErrors(h().log()); }
    // One frame, drawn and shown as the app shows it (a software GL left unswapped queues the
    // frames and draws them all at some later call); its wall time is kept for the figures
    // printed at the end (a timed run, not a check: the machine may be busy).
    void Step() {
        const auto start = std::chrono::steady_clock::now();
        h().Step();
        window_.Swap();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (frames_ == 0)
            firstMs_ = ms;
        lastMs_ = ms;
        if (ms > slowestMs_) {
            slowestMs_ = ms;
            slowestFrame_ = frames_;
        }
        ++frames_;
    }
    void StepFor(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += h().dt())
            Step();
    }
    double firstMs_ = 0.0, slowestMs_ = 0.0, lastMs_ = 0.0;
    int frames_ = 0, slowestFrame_ = 0;

    engine::sdl::SdlWindow window_;
    std::unique_ptr<engine::test::Harness> harness_;
    engine::gl::GlRenderer* renderer_ = nullptr;
};

TEST_F(StartupWindowTest, SplashLogoHalfFullBarAndMainMenu) {
    Open(640, 360);

    // The splash after 3.2 s, in a frame with the blinking line on: faded in, the logo's orange
    // ring, the title, the five cartridges and the line.
    StepFor(3.2f);
    const engine::Text* hint = h().Find("Canvas/SplashPanel/Hint")->GetComponent<engine::Text>();
    for (int i = 0; i < 40 && !hint->enabled(); ++i)
        Step();
    ASSERT_TRUE(hint->enabled());
    auto splash = Capture("startup-1-splash.png");
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(Orange(At(*splash, "Canvas/SplashPanel/Logo", 0.5f, 0.5f + 0.445f)))
        << "the ring at the logo's top";
    EXPECT_TRUE(Orange(At(*splash, "Canvas/SplashPanel/Title", 0.5f, 0.5f)) ||
                Orange(At(*splash, "Canvas/SplashPanel/Title", 0.47f, 0.5f)))
        << "the title";
    for (int i = 1; i <= 5; ++i) {
        const glm::u8vec4 brass =
            At(*splash, "Canvas/SplashPanel/Cartridges/Cartridge" + std::to_string(i), 0.5f, 0.3f);
        EXPECT_GT(brass.r, 120) << "cartridge " << i;
        EXPECT_GT(brass.r, brass.b + 40) << "cartridge " << i;
    }
    int light = 0;
    for (float u = 0.3f; u < 0.7f; u += 0.01f)
        light += At(*splash, "Canvas/SplashPanel/Hint", u, 0.5f).g > 180;
    EXPECT_GT(light, 3) << "the blinking line";

    // The loading bar, half full: filled orange on the left, the dark back on the right.
    engine::Image* bar = nullptr;
    for (int i = 0; i < 2000; ++i) {
        Step();
        engine::SceneObject* value = h().Find("Canvas/LoadingPanel/LoadingBarHolder/Value");
        bar = value && value->activeInHierarchy() ? value->GetComponent<engine::Image>() : nullptr;
        if (bar && bar->fillAmount >= 0.5f)
            break;
    }
    ASSERT_NE(bar, nullptr);
    ASSERT_LT(bar->fillAmount, 0.55f);
    auto loading = Capture("startup-2-loading.png");
    ASSERT_NE(loading, nullptr);
    const char* kValue = "Canvas/LoadingPanel/LoadingBarHolder/Value";
    EXPECT_TRUE(Orange(At(*loading, kValue, 0.25f, 0.5f))) << "filled quarter";
    EXPECT_TRUE(Dark(At(*loading, kValue, 0.75f, 0.5f))) << "empty three quarters";

    // The main menu once "GamePlay" is in. Its images were made during the loading screen:
    // the frame that swaps it in uploads none.
    std::size_t texturesBeforeSwap = 0;
    for (int i = 0; i < 2000 && h().scenes()->activeSceneName() != "GamePlay"; ++i) {
        texturesBeforeSwap = renderer_->gpuTextureCount();
        Step();
    }
    ASSERT_EQ(h().scenes()->activeSceneName(), "GamePlay");
    const double handOverMs = lastMs_;
    EXPECT_EQ(renderer_->gpuTextureCount(), texturesBeforeSwap);
    Step();
    const auto drawnAt = std::chrono::steady_clock::now();
    Step();
    const double firstGamePlayMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawnAt)
            .count();
    auto menu = Capture("startup-3-menu.png");
    ASSERT_NE(menu, nullptr);
    const glm::u8vec4 play = At(*menu, "BackCanvas/MainMenuPanel/WeaponaryButton", 0.85f, 0.2f);
    EXPECT_GT(play.g, play.r + 40) << "the green PLAY button";
    EXPECT_TRUE(Dark(At(*menu, kValue, 0.25f, 0.5f))) << "the loading bar is gone";
    EXPECT_EQ(Errors(), "");
    std::cout << "road in the window: " << frames_ << " frames; first " << firstMs_
              << " ms; slowest " << slowestMs_ << " ms (frame " << slowestFrame_ << "); hand-over "
              << handOverMs << " ms; the next GamePlay frame " << firstGamePlayMs << " ms\n";
}

} // namespace
} // namespace game::test
