// Window tests (Xvfb, Mesa's software GL): a fixture scene drawn by the GL renderer and saved
// as a PNG — a lit box on a floor, a world sprite, a button with a label, a half-filled bar —
// whose pixels are checked where each part stands; and the gunstand binary saving a shot.
#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/app/capture_shot.h"

#include <gtest/gtest.h>

// The fixtures' PNGs are written with stb_image_write, compiled here (the engine has its own
// encoder for screenshots).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

// Heap use is counted by the replaced operator new in bench/alloc_counter.cpp, compiled into this
// executable too: the steady-state frame test expects none from our code (the GL driver
// allocates with malloc). Sanitizer builds keep their own allocator, and skip the count.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUNSTAND_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GUNSTAND_TEST_SANITIZED 1
#endif
#if defined(GUNSTAND_TEST_SANITIZED)
// The GL driver leaks from modules it unloads before the leak check; nothing of ours to report.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
const Color kClear{0.25f, 0.35f, 0.55f, 1.0f};

fs::path TempDir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("gunstand-window-test-" + std::to_string(::getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

int Brightness(glm::u8vec4 p) {
    return p.r + p.g + p.b;
}

class WindowRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Explicit drivers: a silent fallback to another one must not hide a failure.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        RegisterEngineTypes();
    }

    void SetUp() override {
        // The full-scene test measures at the size the figures are quoted for.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (name.find("Steady") != std::string::npos)
            Open(1280, 720);
        else
            Open(640, 360);
    }

    void Open(int width, int height) {
        sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        ASSERT_TRUE(window.Open(options))
            << "no window: is there an X display (scripts/with-display)?";
        world.screen() = Screen{window.drawableWidth(), window.drawableHeight()};
        ui = &world.AddSystem<UiSystem>(world);
        renderer = &world.AddSystemAs<Renderer, gl::GlRenderer>(
            window.isGles() ? gl::GlDialect::Es30 : gl::GlDialect::Core33, 4);
        ASSERT_TRUE(renderer->Init());
        renderer->SetDrawableSize(window.drawableWidth(), window.drawableHeight());
    }

    void BuildFixture() {
        SceneObject& camObj = world.CreateObject("Main Camera");
        camObj.SetTag("MainCamera");
        camObj.transform().SetLocalPosition({0.0f, 2.0f, -6.0f});
        camObj.transform().LookAt({0.0f, 0.5f, 0.0f});
        camera = &camObj.AddComponent<Camera>();
        camera->clearColor = kClear;

        SceneObject& sun = world.CreateObject("Sun");
        // From the upper left, a little from the front: the box's left face takes the light.
        sun.transform().SetLocalEulerAngles({40.0f, 70.0f, 0.0f});
        Light& light = sun.AddComponent<Light>();
        light.color = Color{1, 1, 1, 1};

        SceneObject& floor = world.CreateObject("Floor");
        floor.transform().SetLocalPosition({0.0f, -0.1f, 0.0f});
        floor.transform().SetLocalScale({12.0f, 0.2f, 12.0f});
        floor.AddComponent<MeshRenderer>().material().SetColor("_Color",
                                                               Color{0.5f, 0.5f, 0.5f, 1});

        SceneObject& boxObj = world.CreateObject("Box");
        boxObj.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        boxObj.transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
        box = &boxObj.AddComponent<MeshRenderer>();
        box->material().SetColor("_Color", Color{0.9f, 0.15f, 0.1f, 1});

        SceneObject& spriteObj = world.CreateObject("Marker");
        spriteObj.transform().SetLocalPosition({-2.2f, 1.6f, 0.0f});
        auto& sprite = spriteObj.AddComponent<SpriteRenderer>();
        sprite.sprite = Sprite::Solid(60, 60, Color{0.1f, 0.9f, 0.2f, 1}, "test/green");

        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();

        SceneObject& button = world.CreateObject("FireButton", &canvas);
        auto& buttonRect = button.AddComponent<RectTransform>();
        buttonRect.SetAnchorMin({1.0f, 0.0f});
        buttonRect.SetAnchorMax({1.0f, 0.0f});
        buttonRect.SetPivot({1.0f, 0.0f});
        buttonRect.SetAnchoredPosition({-60.0f, 60.0f});
        buttonRect.SetSizeDelta({420.0f, 180.0f});
        button.AddComponent<Image>().color = Color{0.95f, 0.95f, 0.95f, 1};
        SceneObject& label = world.CreateObject("Text", &button);
        label.AddComponent<RectTransform>().SetAnchorMax({1.0f, 1.0f});
        label.GetComponent<RectTransform>()->SetAnchorMin({0.0f, 0.0f});
        label.GetComponent<RectTransform>()->SetSizeDelta({0.0f, 0.0f});
        auto& text = label.AddComponent<Text>();
        text.text = "FIRE";
        text.fontSize = 110;
        text.alignment = TextAnchor::MiddleCenter;
        text.color = Color{0.0f, 0.0f, 0.0f, 1};

        SceneObject& barBack = world.CreateObject("BarBack", &canvas);
        auto& backRect = barBack.AddComponent<RectTransform>();
        backRect.SetAnchorMin({0.0f, 1.0f});
        backRect.SetAnchorMax({0.0f, 1.0f});
        backRect.SetPivot({0.0f, 1.0f});
        backRect.SetAnchoredPosition({60.0f, -60.0f});
        backRect.SetSizeDelta({800.0f, 80.0f});
        barBack.AddComponent<Image>().color = Color{0.1f, 0.1f, 0.1f, 1};
        SceneObject& bar = world.CreateObject("Bar", &barBack);
        auto& barRect = bar.AddComponent<RectTransform>();
        barRect.SetAnchorMin({0.0f, 0.0f});
        barRect.SetAnchorMax({1.0f, 1.0f});
        barRect.SetSizeDelta({0.0f, 0.0f});
        auto& fill = bar.AddComponent<Image>();
        fill.color = Color{1.0f, 0.85f, 0.0f, 1};
        fill.fillMethod = FillMethod::Horizontal;
        fill.fillAmount = 0.5f;
    }

    // The captured pixel at screen point `p` (origin bottom left, y up).
    glm::u8vec4 At(const Sprite& shot, glm::vec2 p) const {
        return shot.PixelAt(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y));
    }

    std::shared_ptr<Sprite> Capture(const std::string& name, int factor = 1) {
        return test::CaptureShot(*renderer, world, TempDir("shots") / name, factor);
    }

    sdl::SdlWindow window;
    World world;
    CurrentWorldScope scope{world};
    UiSystem* ui = nullptr;
    gl::GlRenderer* renderer = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
};

TEST_F(WindowRenderTest, FixtureSceneDrawsEachPartWhereItStands) {
    BuildFixture();
    for (int i = 0; i < 3; ++i) {
        world.Step(kDt);
        window.Swap();
    }
    EXPECT_GT(renderer->stats().drawCalls, 4);
    auto shot = Capture("fixture.png");
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width, world.screen().width);
    ASSERT_EQ(shot->height, world.screen().height);
    const Screen& screen = world.screen();

    // Background: the top corners show the clear colour.
    for (glm::vec2 corner :
         {glm::vec2{3, screen.height - 3}, glm::vec2{screen.width * 0.8f, screen.height - 3}}) {
        const glm::u8vec4 p = At(*shot, corner);
        EXPECT_NEAR(p.r, kClear.r * 255, 2);
        EXPECT_NEAR(p.g, kClear.g * 255, 2);
        EXPECT_NEAR(p.b, kClear.b * 255, 2);
    }

    // The box: its two faces towards the camera are red, one lit and one in shade.
    const Transform& bt = box->transform();
    int faceBrightness[2] = {};
    int seen = 0;
    for (glm::vec3 n :
         {glm::vec3{1, 0, 0}, glm::vec3{-1, 0, 0}, glm::vec3{0, 0, 1}, glm::vec3{0, 0, -1}}) {
        const glm::vec3 centre = bt.TransformPoint(0.5f * n);
        if (glm::dot(bt.TransformDirection(n), camera->transform().position() - centre) <= 0.0f)
            continue;
        const glm::vec3 sp = camera->WorldToScreenPoint(centre);
        const glm::u8vec4 p = At(*shot, {sp.x, sp.y});
        EXPECT_GT(p.r, p.g + 20) << "face at " << sp.x << "," << sp.y;
        EXPECT_GT(p.r, p.b + 20);
        ASSERT_LT(seen, 2);
        faceBrightness[seen++] = Brightness(p);
    }
    ASSERT_EQ(seen, 2);
    EXPECT_GT(std::abs(faceBrightness[0] - faceBrightness[1]), 30)
        << "lit and shaded faces look alike";

    // The world sprite: green at its centre.
    const glm::vec3 sp = camera->WorldToScreenPoint({-2.2f, 1.6f, 0.0f});
    const glm::u8vec4 green = At(*shot, {sp.x, sp.y});
    EXPECT_GT(green.g, 180);
    EXPECT_LT(green.r, 60);

    // The bar: the left half yellow, the right half the dark background.
    const Rect bar = ui->ScreenRect(*world.Find("BarBack"));
    const float midY = bar.y + bar.height * 0.5f;
    for (float f : {0.05f, 0.25f, 0.45f}) {
        const glm::u8vec4 p = At(*shot, {bar.x + bar.width * f, midY});
        EXPECT_GT(p.r, 230);
        EXPECT_GT(p.g, 190);
        EXPECT_LT(p.b, 40);
    }
    for (float f : {0.55f, 0.75f, 0.95f}) {
        const glm::u8vec4 p = At(*shot, {bar.x + bar.width * f, midY});
        EXPECT_LT(Brightness(p), 3 * 40) << "at " << f;
    }

    // The button: light, with dark text pixels in its middle and none near its edges.
    const Rect button = ui->ScreenRect(*world.Find("FireButton"));
    int dark = 0, total = 0, darkAtEdges = 0;
    for (int y = static_cast<int>(button.y) + 2; y < static_cast<int>(button.y + button.height) - 2;
         ++y)
        for (int x = static_cast<int>(button.x) + 2;
             x < static_cast<int>(button.x + button.width) - 2; ++x) {
            const bool isDark = Brightness(At(*shot, {x, y})) < 3 * 80;
            ++total;
            dark += isDark;
            const bool edge =
                x < button.x + 0.1f * button.width || x > button.x + 0.9f * button.width;
            darkAtEdges += isDark && edge;
        }
    EXPECT_GT(dark, total / 50) << "no text drawn on the button";
    EXPECT_LT(dark, total / 2);
    EXPECT_EQ(darkAtEdges, 0);
}

TEST_F(WindowRenderTest, CaptureScalesByTheFactorAndFailsCleanlyOnABadPath) {
    BuildFixture();
    world.Step(kDt);
    auto shot = Capture("double.png", 2);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 2 * world.screen().width);
    EXPECT_EQ(shot->height, 2 * world.screen().height);
    const glm::u8vec4 corner = shot->PixelAt(2, 2);
    EXPECT_NEAR(corner.b, kClear.b * 255, 2);
    EXPECT_FALSE(renderer->Capture(world, "/proc/no-such-folder/x.png", 1));
}

// A shot at the window's size is the next frame as it was drawn and shown, read back before its
// swap: what changes after that frame is not in it, and no second drawing is made for it.
TEST_F(WindowRenderTest, AShotAtTheWindowsSizeIsTheNextFrameAsDrawn) {
    BuildFixture();
    world.Step(kDt);
    window.Swap();
    Image* fill = world.Find("Bar")->GetComponent<Image>();
    const fs::path file = TempDir("shots") / "next-frame.png";
    ASSERT_TRUE(renderer->Capture(world, file.string(), 1));
    EXPECT_TRUE(fs::exists(file)) << "the file is made when the shot is asked for";
    fill->color = Color{1.0f, 0.0f, 0.0f, 1};
    world.Step(kDt); // the frame the shot is
    fill->color = Color{0.0f, 0.0f, 1.0f, 1};
    window.Swap();
    renderer->FinishCaptures();
    std::string err;
    auto shot = Sprite::FromPngFile(file.string(), err);
    ASSERT_NE(shot, nullptr) << err;
    ASSERT_EQ(shot->width, world.screen().width);
    int red = 0, blue = 0;
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
            const glm::u8vec4 c = shot->PixelAt(x, y);
            red += c.r > 200 && c.g < 60 && c.b < 60;
            blue += c.b > 200 && c.r < 60 && c.g < 60;
            EXPECT_EQ(c.a, 255);
        }
    EXPECT_GT(red, 1000) << "the bar as that frame drew it";
    EXPECT_EQ(blue, 0) << "drawn again after its frame";
}

// The focus ring through GL: after a navigation key, four bars in the ring's colour frame the
// focused control with a gap; a pointer move takes them away. Captured at 3× so that the bars,
// 2 px wide at this window's canvas scale, are 6 px.
TEST_F(WindowRenderTest, TheFocusRingFramesTheFocusedControl) {
    BuildFixture();
    Input& input = world.AddSystem<Input>();
    world.Find("FireButton")->AddComponent<Button>();
    world.Step(kDt);
    input.InjectKeyDown(Key::Down);
    world.Step(kDt);
    world.Step(kDt); // the input system comes after the UI here: the key reaches it a frame late
    FocusRing ring;
    ASSERT_NE(ui->FocusInUse(), nullptr);
    ASSERT_TRUE(ui->FocusInUse()->Ring(ring));
    constexpr int kFactor = 3;
    const auto pixel = [&](const Sprite& shot, glm::vec2 p) {
        return shot.PixelAt(static_cast<int>(p.x * kFactor),
                            shot.height - 1 - static_cast<int>(p.y * kFactor));
    };
    const Rect& r = ring.rect;
    const float mid = ring.width * 0.5f;
    const glm::vec2 onBars[] = {{r.center().x, r.y + mid},
                                {r.center().x, r.y + r.height - mid},
                                {r.x + mid, r.center().y},
                                {r.x + r.width - mid, r.center().y}};
    const glm::vec2 inGap{r.center().x, r.y + ring.width * 1.5f};
    auto shot = Capture("focus-ring.png", kFactor);
    ASSERT_NE(shot, nullptr);
    const Color c = FocusNavigator::kRingColor;
    for (const glm::vec2& p : onBars) {
        const glm::u8vec4 px = pixel(*shot, p);
        EXPECT_NEAR(px.r, c.r * 255, 6) << p.x << ", " << p.y;
        EXPECT_NEAR(px.g, c.g * 255, 6) << p.x << ", " << p.y;
        EXPECT_NEAR(px.b, c.b * 255, 6) << p.x << ", " << p.y;
    }
    EXPECT_GT(std::abs(pixel(*shot, inGap).b - c.b * 255), 40) << "the gap shows what is below";

    input.InjectPointerMove({10, 10});
    world.Step(kDt);
    world.Step(kDt);
    shot = Capture("focus-ring-gone.png", kFactor);
    ASSERT_NE(shot, nullptr);
    for (const glm::vec2& p : onBars)
        EXPECT_GT(std::abs(pixel(*shot, p).b - c.b * 255), 40) << p.x << ", " << p.y;
}

TEST_F(WindowRenderTest, DisabledAndInactivePartsAreNotDrawn) {
    BuildFixture();
    box->SetEnabled(false);
    world.Find("Canvas")->SetActive(false);
    world.Step(kDt);
    auto shot = Capture("hidden.png");
    ASSERT_NE(shot, nullptr);
    const glm::vec3 centre = camera->WorldToScreenPoint(box->transform().position());
    const glm::u8vec4 p = At(*shot, {centre.x, centre.y});
    EXPECT_LT(p.r, p.g + 20) << "the disabled box was drawn";
    EXPECT_EQ(renderer->frame().ui.size(), 0u);
}

// The light's shadow map: a box held above the floor darkens the floor where its shadow falls,
// the floor beside it stays lit, and a box that casts no shadow leaves the floor lit.
TEST_F(WindowRenderTest, ABoxShadowsTheFloorUnlessItCastsNone) {
    BuildFixture();
    // From above and behind the box, so its shadow falls toward the camera.
    world.Find("Sun")->transform().SetLocalEulerAngles({60.0f, 180.0f, 0.0f});
    box->transform().SetLocalPosition({0.0f, 1.2f, 0.0f});
    const auto brightness = [&](const Sprite& shot, glm::vec3 at) {
        const glm::vec3 p = camera->WorldToScreenPoint(at);
        const glm::u8vec4 c = At(shot, {p.x, p.y});
        return c.r + c.g + c.b;
    };
    const glm::vec3 shaded{0.0f, 0.0f, -1.2f}, open{2.5f, 0.0f, -1.2f};
    world.Step(kDt);
    auto withShadow = Capture("shadow.png");
    box->castShadows = false;
    world.Step(kDt);
    auto without = Capture("no-shadow.png");
    ASSERT_TRUE(withShadow && without);
    EXPECT_LT(brightness(*withShadow, shaded), brightness(*without, shaded) * 7 / 10)
        << "no shadow under the box";
    EXPECT_NEAR(brightness(*withShadow, open), brightness(*without, open), 6)
        << "the shadow reaches beyond the box";
}

TEST_F(WindowRenderTest, SteadyFramesOfAFullSceneAllocateNothing) {
    BuildFixture();
    const auto measure = [&](int frames) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            window.Swap();
        }
        return frames /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    measure(5);
    std::cout << "fixture scene at " << world.screen().width << "x" << world.screen().height << ": "
              << measure(20) << " frames/s\n";
    // 200 meshes and 50 UI elements in all, some of them text.
    const PrimitiveKind kinds[] = {PrimitiveKind::Box, PrimitiveKind::Cylinder, PrimitiveKind::Cone,
                                   PrimitiveKind::Sphere};
    for (int i = 0; i < 198; ++i) {
        SceneObject& o = world.CreateObject("Part" + std::to_string(i));
        o.transform().SetLocalPosition(
            {static_cast<float>(i % 20) * 0.5f - 5.0f, 0.2f, 2.0f + static_cast<float>(i / 20)});
        o.transform().SetLocalScale(glm::vec3(0.3f));
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = kinds[i % 4];
        if (i % 10 == 0)
            r.material().shader = ShaderKind::Effect;
    }
    SceneObject* canvas = world.Find("Canvas");
    for (int i = 0; i < 46; ++i) {
        SceneObject& o = world.CreateObject("Ui" + std::to_string(i), canvas);
        o.AddComponent<RectTransform>().SetAnchoredPosition(
            {static_cast<float>(i * 36 - 800), -300.0f});
        o.GetComponent<RectTransform>()->SetSizeDelta({30.0f, 30.0f});
        if (i % 5 == 0)
            o.AddComponent<Text>().text = "x 15";
        else
            o.AddComponent<Image>().color = Color{0.2f, 0.6f, 1.0f, 0.8f};
    }
    measure(10);
    ASSERT_EQ(renderer->stats().meshes, 200);
    ASSERT_EQ(renderer->stats().uiElements, 50);
    const int frames = 30;
    double cpu = 0.0;
    const std::uint64_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        world.Step(kDt);
        window.Swap();
        cpu += renderer->stats().cpuSeconds;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (bench::AllocationCounting()) {
        EXPECT_EQ(bench::AllocationCount() - before, 0u) << "steady frames allocated on the heap";
    }
    std::cout << "full scene at " << world.screen().width << "x" << world.screen().height << ": "
              << frames / seconds << " frames/s, renderer CPU " << 1000.0 * cpu / frames
              << " ms/frame, " << renderer->stats().drawCalls << " draw calls\n";
}

// A sprite read from a file is decoded for its upload and keeps no decoded copy after it; a new
// sprite made where a drawn one was freed is uploaded as itself, not drawn with the old texture.
TEST_F(WindowRenderTest, FileSpritesDropTheirDecodedCopyAndAReplacementIsDrawnAsItself) {
    BuildFixture();
    const fs::path file = TempDir("sprites") / "magenta.png";
    const std::vector<glm::u8vec4> magenta(16 * 16, glm::u8vec4(230, 20, 230, 255));
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 16, 16, 4, magenta.data(), 16 * 4));
    Image* image = world.Find("FireButton")->GetComponent<Image>();
    image->sprite = std::dynamic_pointer_cast<Sprite>(LoadSpriteFile(file.string()));
    ASSERT_TRUE(image->sprite);
    const Sprite* loaded = image->sprite.get();
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_FALSE(loaded->HasPixels()) << "the decoded copy stayed after the upload";
    // The label sits in the middle; a point near the left edge shows the image.
    const Rect r = ui->ScreenRect(*world.Find("FireButton"));
    const glm::vec2 side{r.x + 0.12f * r.width, r.center().y};
    auto shot = Capture("file-sprite.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(At(*shot, side).r, 180);
    EXPECT_LT(At(*shot, side).g, 70);

    alignas(Sprite) static std::byte slot[sizeof(Sprite)];
    const auto make = [&](glm::u8vec4 colour) {
        // The object in a fixed slot (its control block apart), so the next lands at its address.
        std::shared_ptr<Sprite> sprite(new (slot) Sprite, [](Sprite* p) { p->~Sprite(); });
        sprite->width = sprite->height = 16;
        for (int i = 0; i < 16 * 16; ++i)
            sprite->pixels.insert(sprite->pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        return sprite;
    };
    image->sprite = make({230, 20, 230, 255});
    world.Step(kDt);
    const Sprite* before = image->sprite.get();
    image->sprite = nullptr;
    image->sprite = make({20, 220, 220, 255});
    ASSERT_EQ(image->sprite.get(), before);
    world.Step(kDt);
    shot = Capture("file-sprite-again.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_LT(At(*shot, side).r, 70) << "the old texture was drawn for the new sprite";
    EXPECT_GT(At(*shot, side).g, 180);
}

// A file whose image body is damaged passes the load's check and fails at its first draw: one
// error line for the sprite's life, the image drawn white, the frames going on.
TEST_F(WindowRenderTest, ADamagedSpriteIsReportedOnceAndDrawnWhite) {
    BuildFixture();
    auto log = std::make_shared<MemorySink>();
    Log::AddSink(log);
    const fs::path file = TempDir("sprites") / "damaged.png";
    const std::vector<glm::u8vec4> red(16 * 16, glm::u8vec4(230, 20, 20, 255));
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 16, 16, 4, red.data(), 16 * 4));
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const std::size_t idat = bytes.find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        f.seekp(static_cast<std::streamoff>(idat + 4));
        f.write("\xff\xff\xff\xff\xff\xff", 6);
    }
    Image* image = world.Find("FireButton")->GetComponent<Image>();
    image->color = Color{1, 1, 1, 1};
    image->sprite = std::dynamic_pointer_cast<Sprite>(LoadSpriteFile(file.string()));
    ASSERT_TRUE(image->sprite) << "the chunks are whole: the load accepts it";
    for (int i = 0; i < 5; ++i)
        world.Step(kDt);
    Log::RemoveSink(log);
    EXPECT_EQ(log->ErrorCount(), 1);
    const Rect r = ui->ScreenRect(*world.Find("FireButton"));
    auto shot = Capture("damaged-sprite.png");
    ASSERT_NE(shot, nullptr);
    const glm::u8vec4 p = At(*shot, {r.x + 0.12f * r.width, r.center().y});
    EXPECT_GT(p.g, 200) << "drawn white, not red";
    EXPECT_GT(p.b, 200);
}

// The binary: a window run with a script that takes a shot and quits, leaving no throwaway
// preferences folder behind.
TEST(WindowRunTest, GunstandSavesTheScriptsShotAndQuits) {
    const fs::path dir = TempDir("run");
    const fs::path script = dir / "shot.txt";
    std::ofstream(script) << "frames 3\nshot run.png\nquit\n";
    fs::create_directories(dir / "tmp");
    const std::string command =
        std::string("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy TMPDIR=") + (dir / "tmp").string() +
        " XDG_DATA_HOME=" + (dir / "data").string() +
        " " GUNSTAND_BINARY_DIR "/gunstand --scene Demo --size 320x180" + " --script " +
        script.string() + " --screenshot-dir " + (dir / "shots").string() + " > " +
        (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(dir / "log.txt").rdbuf();
    std::string err;
    auto shot = Sprite::FromPngFile((dir / "shots" / "run.png").string(), err);
    ASSERT_NE(shot, nullptr) << err;
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 180);
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the scripted run left its preferences folder";
}

} // namespace
} // namespace engine
