// The ads road in a real window (Xvfb): the game plays content/scripts/ads.txt and its
// screenshots are checked where the banner, the veil, the interstitial's close control and the
// HUD under the banner stand.
#include "engine/image/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace game::test {
namespace {

namespace fs = std::filesystem;

struct Shot {
    std::shared_ptr<engine::Sprite> image;
    glm::u8vec4 At(int x, int y) const { return image->PixelAt(x, y); }
};

Shot Load(const fs::path& file) {
    std::string error;
    Shot s{engine::Sprite::FromPngFile(file.string(), error)};
    EXPECT_TRUE(s.image) << file << ": " << error;
    return s;
}

int Brightness(glm::u8vec4 p) {
    return p.r + p.g + p.b;
}

// The largest red value in a box (text strokes are thin: one pixel may miss them).
int MaxRed(const Shot& s, glm::ivec2 from, glm::ivec2 to) {
    int best = 0;
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x)
            best = std::max(best, static_cast<int>(s.At(x, y).r));
    return best;
}

TEST(AdsWindowTest, TheBannerTheVeilTheInterstitialAndTheHud) {
    const fs::path dir = fs::temp_directory_path() / ("gunstand-ads-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Under ASan the child's leak check runs too (the GL driver stays loaded for it).
    const std::string command =
        "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " GUNSTAND_BINARY_DIR
        "/gunstand --scene GamePlay --size 1280x720 --script " GUNSTAND_SOURCE_DIR
        "/content/scripts/ads.txt --screenshot-dir " +
        dir.string() + " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "log.txt");

    // The banner: a strip 72 pixels high (36 points at 2 pixels a point) in the house ad's
    // colour, with the menu below it.
    const Shot menu = Load(dir / "ads-1-banner-menu.png");
    ASSERT_TRUE(menu.image);
    const glm::u8vec4 strip = menu.At(900, 60);
    EXPECT_GT(strip.r, strip.b + 40) << "the first house ad's warm strip";
    const glm::u8vec4 menuBelow = menu.At(900, 90);
    EXPECT_LT(menuBelow.r, menuBelow.b + 40) << "the menu below it, not the strip's warm colour";

    // The veil: the category screen dimmed to near black under "LOADING...".
    const Shot veil = Load(dir / "ads-2-veil.png");
    ASSERT_TRUE(veil.image);
    EXPECT_LT(Brightness(veil.At(640, 650)), 60);
    EXPECT_GT(MaxRed(veil, {500, 330}, {780, 440}), 200) << "the orange LOADING text";

    // The interstitial: opaque, with its close control in the top right corner: a red button
    // in the game's style, at least 100 pixels across and down on a 1280x720 screen, with a
    // light cross at its middle.
    const Shot ad = Load(dir / "ads-3-interstitial.png");
    ASSERT_TRUE(ad.image);
    auto isFace = [](glm::u8vec4 p) { return p.r > 120 && p.r > p.g + 60; };
    auto span = [&](glm::ivec2 from, glm::ivec2 step, int count) {
        int first = -1, last = -1;
        for (int i = 0; i < count; ++i)
            if (const glm::ivec2 p = from + step * i; isFace(ad.At(p.x, p.y)))
                last = i, first = first < 0 ? i : first;
        return first < 0 ? 0 : last - first + 1;
    };
    EXPECT_GE(span({1100, 70}, {1, 0}, 180), 100) << "the button's width along its middle row";
    EXPECT_GE(span({1170, 0}, {0, 1}, 180), 100) << "the button's height left of the cross";
    EXPECT_GT(Brightness(ad.At(1207, 70)), 600) << "the light cross at the button's middle";
    EXPECT_LT(Brightness(ad.At(1100, 70)), 60) << "the ad's dark backdrop beside it";

    // The HUD below the banner: the strip on top, the cartridge row under it.
    const Shot hud = Load(dir / "ads-5-hud-banner.png");
    ASSERT_TRUE(hud.image);
    EXPECT_GT(hud.At(900, 60).r, hud.At(900, 60).b + 40);
    EXPECT_GT(MaxRed(hud, {40, 100}, {400, 165}), 200) << "the brass cartridges below the strip";
    const glm::u8vec4 below = hud.At(900, 78);
    EXPECT_FALSE(below.r > below.b + 40) << "the strip ends at 72 pixels";
    fs::remove_all(dir);
}

} // namespace
} // namespace game::test
