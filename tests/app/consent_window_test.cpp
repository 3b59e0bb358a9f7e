// The consent form in a real window (Xvfb, Mesa's software GL) over the shipped splash: it covers
// the screen, and its two answers are drawn alike — the same size, the same colour, the same
// height, mirror images about the middle — with text on both.
#include "engine/image/sprite.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"
#include "sdk/consent/consent_module.h"
#include "tests/app/capture_shot.h"
#include "tests/content/gameplay_content.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace game::test {
namespace {

namespace fs = std::filesystem;

// The window must outlive the world whose renderer frees its GL objects: declared first.
class ConsentWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void SetUp() override {
        game::RegisterGameTypes();
        harness_ = std::make_unique<engine::test::Harness>();
        engine::sdl::WindowOptions options;
        options.width = 960;
        options.height = 540;
        ASSERT_TRUE(window_.Open(options))
            << "no window: is there an X display (scripts/with-display)?";
        auto& world = harness_->world();
        world.screen() = engine::Screen{window_.drawableWidth(), window_.drawableHeight()};
        renderer_ = &world.AddSystemAs<engine::Renderer, engine::gl::GlRenderer>(
            window_.isGles() ? engine::gl::GlDialect::Es30 : engine::gl::GlDialect::Core33, 4);
        ASSERT_TRUE(renderer_->Init());
        renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        sdk::ConsentModule::AddTo(world, GUNSTAND_SOURCE_DIR "/content/config/consent.json");
        ASSERT_EQ(MissingGameplayContent(world), "");
        ASSERT_TRUE(world.GetSystem<engine::SceneManager>()->LoadSceneNow("Splash"));
    }

    engine::sdl::SdlWindow window_;
    std::unique_ptr<engine::test::Harness> harness_;
    engine::gl::GlRenderer* renderer_ = nullptr;
};

TEST_F(ConsentWindowTest, FormCoversTheScreenWithTwoAlikeAnswers) {
    auto& h = *harness_;
    auto& world = h.world();
    for (int i = 0; i < 120 && !world.Find(sdk::ConsentFormView::kOverlayName); ++i)
        h.Step();
    ASSERT_NE(world.Find(sdk::ConsentFormView::kOverlayName), nullptr);
    h.Step();

    auto shot = engine::test::CaptureShot(
        *renderer_, world,
        fs::temp_directory_path() / ("gunstand-consent-window-" + std::to_string(::getpid())) /
            "consent-form.png");
    ASSERT_NE(shot, nullptr);
    const auto at = [&](glm::vec2 p) {
        const int x = std::clamp(static_cast<int>(p.x), 0, shot->width - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, shot->height - 1);
        return shot->PixelAt(x, shot->height - 1 - y);
    };

    auto* ui = world.GetSystem<engine::UiSystem>();
    engine::SceneObject* yes = world.Find(sdk::ConsentFormView::kConsentButton);
    engine::SceneObject* no = world.Find(sdk::ConsentFormView::kRefuseButton);
    ASSERT_TRUE(yes && no);
    const engine::Rect a = ui->ScreenRect(*yes);
    const engine::Rect b = ui->ScreenRect(*no);
    EXPECT_FLOAT_EQ(a.width, b.width);
    EXPECT_FLOAT_EQ(a.height, b.height);
    EXPECT_FLOAT_EQ(a.y, b.y) << "side by side, neither above the other";
    const float middle = static_cast<float>(shot->width) / 2.0f;
    EXPECT_NEAR(middle - (a.x + a.width), b.x - middle, 1.0f) << "mirror images about the middle";

    // Each button's fill, a little inside its corner, is the same colour on screen.
    const glm::u8vec4 fillA = at({a.x + 6.0f, a.y + 6.0f});
    const glm::u8vec4 fillB = at({b.x + 6.0f, b.y + 6.0f});
    EXPECT_EQ(fillA, fillB);
    EXPECT_GT(fillA.b, fillA.r + 40) << "the answers are drawn, not the dim backdrop";
    // Text is drawn on both: some pixel across each button's middle row is light.
    for (const engine::Rect& r : {a, b}) {
        int light = 0;
        for (float x = r.x; x < r.x + r.width; x += 1.0f) {
            const glm::u8vec4 p = at({x, r.y + r.height / 2.0f});
            light += p.r > 200 && p.g > 200 && p.b > 200;
        }
        EXPECT_GT(light, 10) << "the answer's label is on it";
    }
    // The backdrop dims what is behind: a corner of the screen is dark.
    const glm::u8vec4 corner = at({4.0f, 4.0f});
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 40);
    EXPECT_EQ(UnexpectedErrors(h.log()), "");
}

} // namespace
} // namespace game::test
