// The weapon buttons are drawn from the guns' own models: every gun's button differs from every
// other gun's, clearly (not by a few pixels), and each shows a gun of a useful size.
#include "engine/image/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<engine::Sprite> Load(int weapon) {
    std::string error;
    auto s = engine::Sprite::FromPngFile(
        GUNSTAND_BINARY_DIR "/assets/Texture/Weapon" + std::to_string(weapon) + "Off.png", error);
    EXPECT_NE(s, nullptr) << error;
    return s;
}

int Differing(const engine::Sprite& a, const engine::Sprite& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48;
        }
    return n;
}

TEST(WeaponIcons, EveryGunsButtonIsItsOwn) {
    std::vector<std::shared_ptr<engine::Sprite>> icons;
    for (int w = 1; w <= 17; ++w) {
        icons.push_back(Load(w));
        ASSERT_NE(icons.back(), nullptr);
        ASSERT_EQ(icons.back()->width, 512);
        ASSERT_EQ(icons.back()->height, 160);
    }
    const int pixels = 512 * 160;
    for (std::size_t i = 0; i < icons.size(); ++i)
        for (std::size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_GT(Differing(*icons[i], *icons[j]), pixels / 50)
                << "Weapon" << i + 1 << " and Weapon" << j + 1 << " look alike";
}

TEST(WeaponIcons, EachShowsAGunAcrossTheButton) {
    for (int w = 1; w <= 17; ++w) {
        SCOPED_TRACE(w);
        const auto icon = Load(w);
        ASSERT_NE(icon, nullptr);
        // Columns of the middle row band where the picture differs from the plain body, which
        // is the same grey gradient at every column.
        int first = icon->width, last = -1;
        for (int x = 24; x < icon->width - 24; ++x)
            for (int y = 40; y < 120; ++y) {
                const auto p = icon->PixelAt(x, y), body = icon->PixelAt(24, y);
                if (std::abs(p.r - body.r) + std::abs(p.g - body.g) + std::abs(p.b - body.b) > 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        // Fitted by height, a pistol still spans a quarter of the button; a rifle most of it.
        EXPECT_GT(last - first, icon->width / 4) << "the gun is missing or tiny";
    }
}

} // namespace
