// The window's start with its read-ahead (templates, the splash's images and the font's glyphs
// made on other threads): the splash draws the very pixels it draws without it, a font that is
// missing or damaged is one line, and a glyph first drawn after the atlas went up is uploaded.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_font.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/glyph_atlas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "tests/app/capture_shot.h"
#include "tests/support/harness.h"
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::gl::GlyphAtlas;

// GUNSTAND_BINARY_DIR must be a string literal, as it is joined to the next one at compile time.
// The font is read from the build's own assets, so these must be in place before the tests run.
const std::string kShippedFont = GUNSTAND_BINARY_DIR "/assets/Font/DejaVuSans.ttf";

// Gives each test a real window with a GL context and a scratch folder. Splash builds a whole
// world in that window, with or without the read-ahead, and returns the shot for comparison; the
// font tests skip the world and pass an atlas opened on another thread straight to a GlFont, whose
// upload needs the context on the test's own thread.
class ReadAheadWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Explicit drivers: a silent fallback to another one must not hide a failure.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A failed assertion here skips the test body, but TearDown still runs; dir_ is then empty and
    // nothing is removed.
    void SetUp() override {
        engine::sdl::WindowOptions options;
        options.width = 640;
        options.height = 360;
        ASSERT_TRUE(window_.Open(options))
            << "no window: is there an X display (scripts/with-display)?";
        // The process id keeps test processes running side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("gunstand-read-ahead-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The atlas opened on another thread, as the window's start opens it.
    static GlyphAtlas OpenedElsewhere(const std::string& shipped,
                                      const std::vector<std::string>& system) {
        // launch::async forces a new thread; a deferred task would run inside get(), on this one.
        // The lambda may capture by reference because get() waits for it before the arguments go
        // out of scope.
        return std::async(std::launch::async,
                          [&] {
                              GlyphAtlas atlas;
                              atlas.Open(shipped, system);
                              return atlas;
                          })
            .get();
    }

    // The splash at 3.2 s, in a frame with its blinking line on, drawn by a world started plainly
    // or with the read-ahead.
    std::shared_ptr<engine::Sprite> Splash(bool ahead) {
        game::RegisterGameTypes();
        engine::test::Harness h(ahead ? engine::test::Harness::Systems::StandardReadAhead
                                      : engine::test::Harness::Systems::Standard);
        h.world().screen() = engine::Screen{window_.drawableWidth(), window_.drawableHeight()};
        auto& renderer = h.world().AddSystemAs<engine::Renderer, engine::gl::GlRenderer>(
            window_.isGles() ? engine::gl::GlDialect::Es30 : engine::gl::GlDialect::Core33, 4);
        renderer.SetFontPath(kShippedFont);
        // The atlas goes in before Init, and both ways of starting must then report the shipped
        // font. A fallback to a system font is thus named here instead of showing up only as
        // differing pixels.
        if (ahead)
            renderer.SetFontAtlas(OpenedElsewhere(kShippedFont, GlyphAtlas::CandidatePaths()));
        EXPECT_TRUE(renderer.Init());
        EXPECT_EQ(renderer.fontInUse(), kShippedFont);
        renderer.SetDrawableSize(window_.drawableWidth(), window_.drawableHeight());
        // The same seed and the same fixed steps in both runs keep chance and timing out of the
        // comparison.
        h.world().random().Seed(7u);
        EXPECT_TRUE(h.scenes()->LoadSceneNow("Splash"));
        for (float t = 0.0f; t < 3.2f; t += h.dt())
            h.Step();
        const auto* hint = h.Find("Canvas/SplashPanel/Hint")->GetComponent<engine::Text>();
        // The hint blinks, so the run goes on for up to 40 more frames until it is on. Both runs
        // should stop at the same frame, or the blink itself would make the shots differ.
        for (int i = 0; i < 40 && !hint->enabled(); ++i)
            h.Step();
        EXPECT_TRUE(hint->enabled());
        EXPECT_EQ(h.ErrorCount(), 0);
        return engine::test::CaptureShot(
            renderer, h.world(), dir_ / (ahead ? "splash-read-ahead.png" : "splash-plain.png"));
    }

    // As a member it outlives the renderers and fonts local to the tests, so the GL context still
    // exists when they are destroyed.
    engine::sdl::SdlWindow window_;
    fs::path dir_;
};

TEST_F(ReadAheadWindowTest, TheSplashDrawsTheSamePixels) {
    const auto plain = Splash(false);
    const auto ahead = Splash(true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(ahead, nullptr);
    // Fatal checks, because the loop below indexes the second shot by the first one's size.
    ASSERT_EQ(plain->width, ahead->width);
    ASSERT_EQ(plain->height, ahead->height);
    ASSERT_TRUE(plain->Decode() && ahead->Decode());
    // Counts bytes, not pixels: one pixel that is off in three channels adds 3.
    int differ = 0;
    for (std::size_t i = 0; i < plain->pixels.size(); ++i)
        differ += plain->pixels[i] != ahead->pixels[i];
    EXPECT_EQ(differ, 0) << "bytes that differ of " << plain->pixels.size();
}

TEST_F(ReadAheadWindowTest, AFontOpenedElsewhereIsOneLineWhenMissingOrDamaged) {
    const std::string empty = (dir_ / "empty.ttf").string();
    // Opening the stream creates the file, and closing it unwritten leaves it at zero bytes.
    std::ofstream(empty).close();
    const std::string missing = (dir_ / "missing.ttf").string();
    const std::vector<std::string> system = GlyphAtlas::CandidatePaths();
    struct Case {
        std::string shipped;
        std::vector<std::string> system;
        bool loads;
        std::vector<std::string> lines; // a part of each line logged, in order
    };
    // The second and third cases load only if this machine has a font at one of the candidate
    // paths. The last has no system files to try, so it logs two lines: the shipped file missing,
    // then the fallback.
    const Case cases[] = {
        {kShippedFont, system, true, {}},
        {missing, system, true, {"\"" + missing + "\" was not found; trying the system's"}},
        {empty, system, true, {"\"" + empty + "\" is damaged: it is empty"}},
        {missing, {}, false, {"\"" + missing + "\" was not found", "DejaVu Sans was not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipped + " then " + std::to_string(c.system.size()) + " system files");
        // The sink is added before the atlas opens, so lines logged on the other thread are caught
        // too.
        auto log = std::make_shared<engine::MemorySink>();
        engine::Log::AddSink(log);
        engine::gl::GlFont font;
        EXPECT_EQ(font.Load(OpenedElsewhere(c.shipped, c.system)), c.loads);
        EXPECT_EQ(font.loaded(), c.loads);
        std::vector<engine::gl::GlyphQuad> quads;
        font.Layout("Ready", engine::Rect{0, 0, 400, 100}, 24.0f, engine::TextAnchor::MiddleCenter,
                    quads);
        // One quad for each of the five letters of "Ready", and none from a font that did not
        // load.
        EXPECT_EQ(quads.size(), c.loads ? 5u : 0u);
        // Removed before the fatal check below, which could leave the test with the sink still
        // registered. The shared pointer keeps its entries readable.
        engine::Log::RemoveSink(log);
        // Opening logged what was wrong; the upload on this thread adds nothing.
        const auto entries = log->Entries();
        ASSERT_EQ(entries.size(), c.lines.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_NE(entries[i].text.find(c.lines[i]), std::string::npos) << entries[i].text;
    }
}

// The coverage under a glyph quad's atlas rectangle, read back from the texture.
int CoverageUnder(const std::vector<std::uint8_t>& atlas, const engine::gl::GlyphQuad& q) {
    // uv holds two opposite corners as fractions of the atlas: x and y the first, z and w the
    // second, which is excluded. With uv.x 0.25 and uv.z 0.5, the columns run from kSize / 4 up
    // to, but not including, kSize / 2. Each texel is one byte, so a fully inked one adds 255.
    const int size = GlyphAtlas::kSize;
    int sum = 0;
    for (int y = static_cast<int>(q.uv.y * size); y < static_cast<int>(q.uv.w * size); ++y)
        for (int x = static_cast<int>(q.uv.x * size); x < static_cast<int>(q.uv.z * size); ++x)
            sum += atlas[static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)];
    return sum;
}

TEST_F(ReadAheadWindowTest, GlyphsOfTheAtlasAndOnesAddedAfterItWentUpAreInTheTexture) {
    if (window_.isGles())
        GTEST_SKIP() << "GLES cannot read a texture back";
    engine::gl::GlFont font;
    ASSERT_TRUE(font.Load(OpenedElsewhere(kShippedFont, GlyphAtlas::CandidatePaths())));
    std::vector<engine::gl::GlyphQuad> quads;
    // "A" rendered with the atlas, the omega (outside Latin-1) only now.
    font.Layout("A\xCE\xA9", engine::Rect{0, 0, 400, 100}, 48.0f, engine::TextAnchor::UpperLeft,
                quads);
    ASSERT_EQ(quads.size(), 2u);
    // If both letters shared one box, the ink of "A" would pass for the omega's.
    EXPECT_NE(quads[0].uv, quads[1].uv);
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(GlyphAtlas::kSize) *
                                    GlyphAtlas::kSize);
    glBindTexture(GL_TEXTURE_2D, font.texture());
    // By default GL pads each row it writes to a multiple of four bytes; the buffer has room for
    // exactly kSize per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const auto& q : quads) {
        // A glyph's box is mostly ink-free, but a solid letter covers a good part of it.
        const int w = static_cast<int>((q.uv.z - q.uv.x) * GlyphAtlas::kSize);
        const int h = static_cast<int>((q.uv.w - q.uv.y) * GlyphAtlas::kSize);
        ASSERT_GT(w * h, 0);
        // At least an eighth of full coverage: a box of 24 by 32 texels is 768, so the sum must
        // pass 768 * 255 / 8 = 24480, the same as 96 solid texels. A glyph that was never uploaded
        // would leave its box near zero.
        EXPECT_GT(CoverageUnder(atlas, q), w * h * 255 / 8);
    }
}

// The built game in a window: what is wrong with its first scene is said once, whichever thread
// found it.
TEST(ReadAheadWindowBinary, AMissingFirstSceneOrImageIsOneLine) {
    const fs::path dir =
        fs::temp_directory_path() / ("gunstand-read-ahead-run-" + std::to_string(::getpid()));
    // Process ids are reused, and the copy below fails on files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(GUNSTAND_SOURCE_DIR "/content", dir / "content", fs::copy_options::recursive);
    {
        const fs::path splash = dir / "content/scenes/Splash.json";
        std::string text = engine::test::ReadText(splash);
        const std::string logo = "\"Texture/SplashLogo\"";
        // Without this check, a scene that no longer names the logo would make replace throw on
        // npos.
        ASSERT_NE(text.find(logo), std::string::npos);
        text.replace(text.find(logo), logo.size(), "\"Texture/NoSuchLogo\"");
        // The temporary stream closes at the end of the statement, so the edited scene is on disk
        // before the game starts.
        std::ofstream(splash) << text;
    }
    struct Case {
        std::string args;
        int status;
        std::string line;
    };
    // A missing scene ends the run with status 1; a missing image is only reported, and the run
    // finishes its three frames with status 0.
    const Case cases[] = {
        {"--scene NoSuchScene", 1, "no scene named \"NoSuchScene\""},
        {"--content '" + (dir / "content").string() + "'", 0,
         "resource 'Texture/NoSuchLogo' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The cd puts the user folder and both output files inside the scratch folder, to be
        // removed with it. Each run overwrites err.txt, so lines of the first case are not counted
        // in the second.
        const std::string cmd = "cd '" + dir.string() +
                                "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                GUNSTAND_BINARY_DIR "/gunstand' --frames 3 --user-dir user " +
                                c.args + " >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code; -1 stands for a run that did not
        // exit normally and matches no case.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
        const std::string err = engine::test::ReadText(dir / "err.txt");
        int found = 0;
        for (std::size_t at = err.find(c.line); at != std::string::npos;
             at = err.find(c.line, at + 1))
            ++found;
        // Zero would mean the problem went unreported, two that it was said twice, for instance by
        // the read-ahead and again by the main thread.
        EXPECT_EQ(found, 1) << err;
    }
    fs::remove_all(dir);
}

} // namespace
