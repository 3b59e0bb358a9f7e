// The shipped "GamePlay" scene in a real window (Xvfb, Mesa's software GL), played along the road
// of one weapon selection and shot: main menu → weaponry → assault rifles → "Weapon3" → a shot →
// next gun → mode control. Screenshots are checked where the gun, the HUD's count and the muzzle
// flash stand; a second run holds the minigun's trigger at 1280×720 and prints the frame costs.
#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/game_types.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "tests/app/capture_shot.h"
#include "tests/content/gameplay_content.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

namespace game::test {
namespace {

namespace fs = std::filesystem;

int Brightness(glm::u8vec4 p) {
    return p.r + p.g + p.b;
}

// Resident set size of this process in MB (Linux /proc), 0 when unknown.
double ResidentMegabytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident))
        return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Not a GameFixture: the window (and its GL context) must outlive the world whose renderer frees
// its GL objects, so it is declared before the harness.
class GamePlayWindowTest : public ::testing::Test {
protected:
    GamePlayWindowTest() {
        game::RegisterGameTypes();
        harness_ = std::make_unique<engine::test::Harness>();
    }
    engine::test::Harness& h() { return *harness_; }
    engine::World& world() { return harness_->world(); }

    static void SetUpTestSuite() {
        // Explicit drivers: a silent fallback to another one must not hide a failure.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void Open(int width, int height, bool gles = false) {
        engine::sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        options.preferGles = gles;
        ASSERT_TRUE(window_.Open(options))
            << "no window: is there an X display (scripts/with-display)?";
        // The dialect asked for, not a fallback: a GLES run that quietly drew in desktop GL would
        // test nothing of the phone's path.
        ASSERT_EQ(window_.isGles(), gles) << "the window fell back to the other GL dialect";
        world().screen() = engine::Screen{window_.drawableWidth(), window_.drawableHeight()};
        renderer_ = &world().AddSystemAs<engine::Renderer, engine::gl::GlRenderer>(
            window_.isGles() ? engine::gl::GlDialect::Es30 : engine::gl::GlDialect::Core33, 4);
        // The font the game ships, as the game opens it (through SDL_RWops).
        const std::string font = std::string(GUNSTAND_BINARY_DIR) + "/assets/Font/DejaVuSans.ttf";
        renderer_->SetFontPath(font);
        ASSERT_TRUE(renderer_->Init());
        ASSERT_EQ(renderer_->fontInUse(), font);
        renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(LoadGamePlayTimed(world(), loadMs_));
        h().Step(2);
    }

    std::string Errors() { return UnexpectedErrors(h().log()); }
    void Tap(std::string_view control, float settle) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(settle);
        ASSERT_EQ(Errors(), "") << "after tapping " << control;
    }

    std::shared_ptr<engine::Sprite> Capture(const std::string& name) {
        return engine::test::CaptureShot(
            *renderer_, world(),
            fs::temp_directory_path() / ("gunstand-gameplay-window-" + std::to_string(::getpid())) /
                ((window_.isGles() ? "gles-" : "") + name));
    }
    // The pixel at screen point (x, y), origin bottom left, clamped to the shot.
    static glm::u8vec4 At(const engine::Sprite& shot, float x, float y) {
        const int px = std::clamp(static_cast<int>(x), 0, shot.width - 1);
        const int py = std::clamp(static_cast<int>(y), 0, shot.height - 1);
        return shot.PixelAt(px, shot.height - 1 - py);
    }
    glm::vec3 OnScreen(const glm::vec3& worldPoint) {
        engine::Camera* camera = engine::Camera::main(world());
        return camera ? camera->WorldToScreenPoint(worldPoint) : glm::vec3(-1.0f);
    }
    engine::SceneObject* Path(std::string_view path) { return h().Find(path); }

    engine::sdl::SdlWindow window_;
    std::unique_ptr<engine::test::Harness> harness_;
    engine::gl::GlRenderer* renderer_ = nullptr;
    double loadMs_ = 0.0;
};

// A dialect-parameterised test's name: GLES 3.0 (the phone's) or desktop GL 3.3 core.
std::string DialectName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Gles30" : "Core33";
}

// The same road and pixel checks in desktop GL 3.3 core and in GLES 3.0 (the phone's).
class GamePlayRoadTest : public GamePlayWindowTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Dialects, GamePlayRoadTest, ::testing::Values(false, true), DialectName);

TEST_P(GamePlayRoadTest, TheRoadShowsTheGunTheCountAndTheMuzzleFlash) {
    Open(640, 360, GetParam());
    Tap("WeaponaryButton", 1.1f);
    // The PDR: a rifle's flash (the suppressed guns show only a faint puff).
    Tap("SubMachineCategoryButton", 0.5f);
    Tap("Weapon10", 1.1f);
    engine::SceneObject* gun = Path("Gorlin/GunHolder/Rack/Gun10");
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->activeInHierarchy());

    // The gun: points on its drawn triangles change when the gun is hidden for a frame.
    std::vector<engine::MeshRenderer*> parts;
    gun->GetComponentsInChildren<engine::MeshRenderer>(parts);
    std::vector<glm::vec3> points;
    engine::MeshCache primitives;
    for (engine::MeshRenderer* part : parts) {
        if (!part->isActiveAndEnabled())
            continue;
        const glm::mat4 model = part->transform().localToWorldMatrix();
        part->VisitMeshes(primitives, [&](const engine::Mesh& mesh) {
            // About forty triangle centres a mesh, spread over it.
            const std::size_t triangles = mesh.indices.size() / 3;
            const std::size_t step = std::max<std::size_t>(1, triangles / 40);
            for (std::size_t t = 0; t < triangles; t += step) {
                glm::vec3 c(0.0f);
                for (int k = 0; k < 3; ++k)
                    c += mesh.vertices[mesh.indices[3 * t + static_cast<std::size_t>(k)]].position;
                points.push_back(glm::vec3(model * glm::vec4(c / 3.0f, 1.0f)));
            }
        });
    }
    ASSERT_GT(points.size(), 60u);
    auto withGun = Capture("gameplay-hud.png");
    gun->SetActive(false);
    h().Step(1);
    auto withoutGun = Capture("gameplay-no-gun.png");
    gun->SetActive(true);
    h().Step(1);
    ASSERT_TRUE(withGun && withoutGun);
    int inView = 0, changed = 0;
    for (const glm::vec3& point : points) {
        const glm::vec3 p = OnScreen(point);
        if (p.z <= 0.0f || p.x < 0 || p.y < 0 || p.x >= withGun->width || p.y >= withGun->height)
            continue;
        ++inView;
        const glm::u8vec4 a = At(*withGun, p.x, p.y), b = At(*withoutGun, p.x, p.y);
        changed += std::abs(Brightness(a) - Brightness(b)) > 24 || std::abs(a.r - b.r) > 16;
    }
    EXPECT_GT(inView, static_cast<int>(points.size()) * 9 / 10) << "the gun is out of frame";
    EXPECT_GT(changed, inView / 2) << "the gun's parts do not show";

    // The count: light text on the dark ammo panel.
    const engine::SceneObject* ammo = Path("Canvas/HudPanel/BulletHolder/Ammo");
    ASSERT_NE(ammo, nullptr);
    const engine::Rect count = world().GetSystem<engine::UiSystem>()->ScreenRect(*ammo);
    const auto lightPixels = [&](const engine::Sprite& shot) {
        int n = 0;
        for (int y = static_cast<int>(count.y); y < static_cast<int>(count.y + count.height); ++y)
            for (int x = static_cast<int>(count.x); x < static_cast<int>(count.x + count.width);
                 ++x)
                n += Brightness(At(shot, static_cast<float>(x), static_cast<float>(y))) > 3 * 170;
        return n;
    };
    const int countPixels = lightPixels(*withGun);
    EXPECT_GT(countPixels, static_cast<int>(count.width * count.height) / 40) << "no count drawn";

    // The shot: frames until it goes off (after the fire control's press sequence), then the
    // flash stands at the muzzle.
    const engine::SceneObject* muzzle = world().FindWithTag("FiringPosition");
    ASSERT_NE(muzzle, nullptr);
    const glm::vec3 m = OnScreen(muzzle->transform().position());
    const game::Player* shown = game::GunHandler::CurrentPlayer(world());
    ASSERT_NE(shown, nullptr);
    const int loaded = shown->GetAmmo();
    ASSERT_TRUE(h().Click("FireButton"));
    for (int frame = 0; frame < 60 && shown->GetAmmo() == loaded; ++frame)
        h().Step(1);
    ASSERT_EQ(shown->GetAmmo(), loaded - 1);
    auto flash = Capture("gameplay-flash.png");
    ASSERT_NE(flash, nullptr);
    int warm = 0;
    const int r = std::max(4, flash->height / 60);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= 3 * r; ++dx) {
            // The flash adds light: far brighter than before the shot, and warm or white hot.
            const float x = m.x + static_cast<float>(dx), y = m.y + static_cast<float>(dy);
            const glm::u8vec4 p = At(*flash, x, y);
            warm += Brightness(p) > Brightness(At(*withGun, x, y)) + 120 && p.r > 200 && p.r >= p.b;
        }
    EXPECT_GT(warm, (2 * r + 1) * (4 * r + 1) / 8) << "no muzzle flash at " << m.x << "," << m.y;
    h().Advance(0.6f);
    EXPECT_EQ(ammo->GetComponent<engine::Text>()->text, "x 29");
    auto after = Capture("gameplay-after-shot.png");
    ASSERT_NE(after, nullptr);
    int differing = 0;
    for (int y = static_cast<int>(count.y); y < static_cast<int>(count.y + count.height); ++y)
        for (int x = static_cast<int>(count.x); x < static_cast<int>(count.x + count.width); ++x)
            differing += At(*after, static_cast<float>(x), static_cast<float>(y)) !=
                         At(*withGun, static_cast<float>(x), static_cast<float>(y));
    EXPECT_GT(differing, countPixels / 10) << "the drawn count did not change";

    // The mode control, then the next gun.
    Tap("SingleSemiButton", 1.1f);
    EXPECT_EQ(Path("Canvas/HudPanel/SingleSemiButton/Text")->GetComponent<engine::Text>()->text,
              "SEMI");
    Tap("NextGunButton", 1.1f);
    EXPECT_TRUE(Path("Gorlin/GunHolder/Rack/Gun11")->activeInHierarchy());
    EXPECT_EQ(Errors(), "");
}

// The figures: scene load, the CPU of a frame while the minigun fires (the world's step with the
// renderer's own part, the GL submission excluded) and the resident size at 1280×720.
TEST_F(GamePlayWindowTest, MinigunFramesAtTheQuotedSize) {
    Open(1280, 720);
    std::cout << "GamePlay loads in " << loadMs_ << " ms\n";
    Tap("WeaponaryButton", 1.1f);
    Tap("HeavyCategoryButton", 0.5f);
    Tap("Weapon11", 1.1f);
    ASSERT_TRUE(h().Down("FireButton"));
    h().Advance(0.5f); // past the press sequence; the barrels spin and the shots go
    engine::Text* ammo =
        h().Find("Canvas/HudPanel/BulletHolder/Ammo")->GetComponent<engine::Text>();
    const int before = std::atoi(ammo->text.c_str() + 2); // "x N"
    const int frames = 60;
    double stepSeconds = 0.0, rendererCpu = 0.0, worst = 0.0;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        h().Step(1);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stepSeconds += s;
        worst = std::max(worst, s);
        rendererCpu += renderer_->stats().cpuSeconds;
        window_.Swap();
    }
    const int shots = before - std::atoi(ammo->text.c_str() + 2);
    ASSERT_TRUE(h().Up("FireButton"));
    EXPECT_GT(shots, 5) << "the minigun did not keep firing";
    // This process also holds the other tests' worlds and the test framework: the figure to quote
    // is the gunstand binary's (scripts/play); this one is printed for comparison.
    const double rss = ResidentMegabytes();
    std::cout << "minigun firing at 1280x720: " << shots << " shots in " << frames
              << " frames; step incl. GL " << 1000.0 * stepSeconds / frames << " ms/frame (worst "
              << 1000.0 * worst << "), renderer CPU " << 1000.0 * rendererCpu / frames
              << " ms/frame; RSS " << rss << " MB\n";
    EXPECT_EQ(Errors(), "");
}

// A live resize and focus lost in a real window while the trigger is held: the window's size
// changes every frame (1×1 to 2400 pixels across), the world's screen follows what the window
// reports, focus lost lets go of the trigger and nothing stays pressed; the game goes on firing
// when it is pressed again, and the last frame is drawn at the window's final size.
TEST_F(GamePlayWindowTest, LiveResizesAndFocusLostWhileFiring) {
    Open(640, 360);
    Tap("WeaponaryButton", 1.1f);
    Tap("HeavyCategoryButton", 0.5f);
    Tap("Weapon11", 1.1f);
    engine::SceneObject* fire = world().Find("FireButton");
    ASSERT_NE(fire, nullptr);
    auto* fireButton = fire->GetComponent<engine::Button>();
    engine::Text* ammo =
        h().Find("Canvas/HudPanel/BulletHolder/Ammo")->GetComponent<engine::Text>();
    const int before = std::atoi(ammo->text.c_str() + 2); // "x N"
    ASSERT_TRUE(h().Down("FireButton"));
    const struct {
        int w, h;
    } sizes[] = {{1, 1},      {64, 64}, {2400, 300}, {300, 2400},  {1280, 720},
                 {800, 1280}, {1, 500}, {500, 1},    {1920, 1080}, {333, 777}};
    std::vector<std::pair<int, int>> seen;
    for (int frame = 0; frame < 120; ++frame) {
        const auto size = sizes[frame % std::size(sizes)];
        SDL_SetWindowSize(window_.handle(), size.w, size.h);
        if (frame % 20 == 10) {
            SDL_Event lost{};
            lost.type = SDL_WINDOWEVENT;
            lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            lost.window.windowID = SDL_GetWindowID(window_.handle());
            SDL_PushEvent(&lost);
        }
        ASSERT_TRUE(window_.PumpEvents(world(), h().input()));
        EXPECT_EQ(world().screen().width, std::max(window_.drawableWidth(), 1));
        EXPECT_EQ(world().screen().height, std::max(window_.drawableHeight(), 1));
        if (seen.empty() ||
            seen.back() != std::pair(world().screen().width, world().screen().height))
            seen.emplace_back(world().screen().width, world().screen().height);
        renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        h().Step(1);
        window_.Swap();
        if (frame % 20 == 10) {
            h().Step(1);
            EXPECT_FALSE(fireButton->isPressed()) << "focus lost, yet the trigger stays held";
            ASSERT_TRUE(h().Down("FireButton")) << "the player presses again";
        }
        ASSERT_EQ(Errors(), "") << "frame " << frame;
    }
    ASSERT_TRUE(h().Up("FireButton"));
    EXPECT_GT(seen.size(), 5u) << "the window hardly changed size";
    EXPECT_GT(before - std::atoi(ammo->text.c_str() + 2), 10) << "the minigun stopped firing";

    // Back to 640×360, frames as the window loop runs them (the GL's buffers follow a swap).
    SDL_SetWindowSize(window_.handle(), 640, 360);
    for (int frame = 0; frame < 30; ++frame) {
        SDL_Delay(5);
        window_.PumpEvents(world(), h().input());
        renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        h().Step(1);
        window_.Swap();
    }
    ASSERT_EQ(window_.drawableWidth(), 640);
    ASSERT_EQ(window_.drawableHeight(), 360);
    auto shot = Capture("gameplay-after-resizes.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 360);
    // The whole frame is drawn at the new size: the fire control at the right edge shows red.
    const engine::Rect r = world().GetSystem<engine::UiSystem>()->ScreenRect(*fire);
    const glm::u8vec4 p = At(*shot, r.x + 0.15f * r.width, r.center().y);
    EXPECT_GT(p.r, 150);
    EXPECT_LT(p.g, 100);
    EXPECT_EQ(Errors(), "");
}

// The render scale in both GL dialects: at half scale the scene is the same picture, softer
// (drawn off-screen and stretched), and the UI over it is drawn pixel for pixel as at full
// scale; the off-screen target follows the window's size.
class GamePlayScaleTest : public GamePlayWindowTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Dialects, GamePlayScaleTest, ::testing::Values(false, true), DialectName);

TEST_P(GamePlayScaleTest, AtHalfScaleTheSceneSoftensAndTheUiStaysSharp) {
    Open(640, 360, GetParam());
    Tap("WeaponaryButton", 1.1f);
    Tap("HeavyCategoryButton", 0.5f);
    Tap("Weapon11", 1.1f);
    // Automatic on a software GL: the middle step, until frame times are reported.
    EXPECT_TRUE(renderer_->renderScaleAdapts());
    EXPECT_FLOAT_EQ(renderer_->renderScale(), engine::RenderScale::kSteps[2]);
    renderer_->SetRenderScale(1.0f);
    ASSERT_FALSE(renderer_->renderScaleAdapts());
    // No step between the shots: the same world drawn twice.
    auto full = Capture("scale-100.png");
    renderer_->SetRenderScale(0.5f);
    ASSERT_FLOAT_EQ(renderer_->renderScale(), 0.5f);
    auto half = Capture("scale-50.png");
    ASSERT_TRUE(full && half);
    ASSERT_EQ(half->width, full->width);

    // The UI: the fire control's middle (opaque, drawn over the scene) is the same pixels.
    const engine::SceneObject* fire = world().Find("FireButton");
    ASSERT_NE(fire, nullptr);
    const engine::Rect r = world().GetSystem<engine::UiSystem>()->ScreenRect(*fire);
    int same = 0, all = 0;
    for (float y = r.y + 0.3f * r.height; y < r.y + 0.7f * r.height; y += 1.0f)
        for (float x = r.x + 0.3f * r.width; x < r.x + 0.7f * r.width; x += 1.0f, ++all)
            same += At(*full, x, y) == At(*half, x, y);
    EXPECT_GT(all, 50);
    EXPECT_GE(same, all * 99 / 100) << "the UI is not drawn at full resolution";

    // The scene: as bright overall, but not the same pixels (a quarter as many were drawn).
    const auto sceneOnly = [&](auto&& visit) {
        for (int y = full->height / 4; y < full->height * 3 / 4; ++y)
            for (int x = full->width / 4; x < full->width * 3 / 4; ++x)
                visit(static_cast<float>(x), static_cast<float>(y));
    };
    double fullSum = 0.0, halfSum = 0.0;
    int differing = 0, pixels = 0;
    sceneOnly([&](float x, float y) {
        const glm::u8vec4 a = At(*full, x, y), b = At(*half, x, y);
        fullSum += Brightness(a);
        halfSum += Brightness(b);
        differing += a != b;
        ++pixels;
    });
    EXPECT_GT(fullSum / pixels, 60.0) << "the scene is not drawn";
    EXPECT_NEAR(halfSum / fullSum, 1.0, 0.08) << "the half-scale scene is another picture";
    EXPECT_GT(differing, pixels / 20) << "the scene was not drawn at half scale";

    // The target follows the window; the UI still covers its corner at every size.
    for (const auto& size : {std::pair(320, 180), std::pair(801, 451), std::pair(640, 360)}) {
        SDL_SetWindowSize(window_.handle(), size.first, size.second);
        for (int frame = 0; frame < 5; ++frame) {
            SDL_Delay(5);
            window_.PumpEvents(world(), h().input());
            renderer_->SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
            h().Step(1);
            window_.Swap();
        }
        auto shot = Capture("scale-50-resized.png");
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->width, window_.drawableWidth());
        const engine::Rect fr = world().GetSystem<engine::UiSystem>()->ScreenRect(*fire);
        const glm::u8vec4 p = At(*shot, fr.x + 0.15f * fr.width, fr.center().y);
        EXPECT_GT(p.r, 150) << size.first << "x" << size.second;
        EXPECT_GT(Brightness(At(*shot, 0.5f * static_cast<float>(shot->width),
                                0.5f * static_cast<float>(shot->height))),
                  60)
            << "no scene at " << size.first << "x" << size.second;
    }
    EXPECT_EQ(Errors(), "");
}

} // namespace
} // namespace game::test
