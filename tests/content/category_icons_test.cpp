// The category grid of the shipped "GamePlay" scene at every screen shape: each category button's
// gun silhouette, drawn into its sprites at rest and pressed, lies inside the button's face (the
// opaque body, border included) with a margin all round, wherever the button's rectangle puts it.
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/screen_shapes.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game::test {
namespace {

using engine::Rect;
using engine::SceneObject;

// The silhouette keeps this share of the face's height clear on every side.
constexpr float kMargin = 0.08f;
// The ink is near white at rest and the accent colour when pressed; the body, its gloss and the
// pressed glow stay darker than this in every channel.
constexpr int kInk = 200;

// A box of sprite pixels, rows from the top, [x0, x1) × [y0, y1); empty when x0 >= x1.
struct PixelBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = 0, y1 = 0;
    void Add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
        y1 = std::max(y1, y + 1);
    }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Where the sprite's face (opaque and not ink) and its ink lie.
void Measure(const engine::Sprite& s, PixelBox& face, PixelBox& ink) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const glm::u8vec4 p = s.PixelAt(x, y);
            const bool bright = std::max({p.r, p.g, p.b}) >= kInk;
            if (bright && p.a >= 128)
                ink.Add(x, y);
            else if (!bright && p.a >= 250)
                face.Add(x, y);
        }
}

// A box of the sprite's pixels on screen, the sprite drawn by `image` over `rect`.
Rect OnScreen(const PixelBox& b, const engine::Sprite& s, const engine::Image& image, Rect rect) {
    if (image.preserveAspect) { // the sprite fitted inside the rectangle, centred
        const float k = std::min(rect.width / static_cast<float>(s.width),
                                 rect.height / static_cast<float>(s.height));
        const float w = k * static_cast<float>(s.width), h = k * static_cast<float>(s.height);
        rect = {rect.x + 0.5f * (rect.width - w), rect.y + 0.5f * (rect.height - h), w, h};
    }
    const float kx = rect.width / static_cast<float>(s.width);
    const float ky = rect.height / static_cast<float>(s.height);
    return {rect.x + static_cast<float>(b.x0) * kx,
            rect.y + static_cast<float>(s.height - b.y1) * ky, static_cast<float>(b.x1 - b.x0) * kx,
            static_cast<float>(b.y1 - b.y0) * ky};
}

std::string Show(const Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           "x" + std::to_string(r.height) + "]";
}

class CategoryIconsTest : public GameFixture {};

TEST_F(CategoryIconsTest, EveryCategoryIconSitsInsideItsButtonWithAMarginAtEveryShape) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    h().Step(2);
    // Open the grid the way the player does.
    ASSERT_TRUE(h().Click("WeaponaryButton"));
    h().Advance(1.2f);
    SceneObject* back = world().Find("BackCanvas");
    ASSERT_NE(back, nullptr);
    SceneObject* list = back->FindDescendant("SelectWeaponPanel/CategoryList");
    ASSERT_TRUE(list && list->activeInHierarchy());
    auto* ui = world().GetSystem<engine::UiSystem>();
    auto* resources = world().GetSystem<engine::Resources>();
    ASSERT_TRUE(ui && resources);

    std::vector<SceneObject*> buttons;
    for (int i = 0; i < list->childCount(); ++i) {
        SceneObject* c = list->GetChild(i);
        if (c->name().ends_with("CategoryButton") && c->GetComponent<engine::Button>())
            buttons.push_back(c);
    }
    ASSERT_EQ(buttons.size(), 6u) << "one button per category";

    for (const Shape& shape : kShapes) {
        world().screen() = {shape.width, shape.height};
        world().GetSystem<engine::PlatformServices>()->SimulateSafeArea(shape.safeArea);
        h().Step();
        for (SceneObject* button : buttons) {
            const auto* image = button->GetComponent<engine::Image>();
            ASSERT_TRUE(image && image->sprite) << button->name();
            // At rest, the sprite shown; pressed, the one the dispatcher swaps in.
            const std::shared_ptr<const engine::Sprite> looks[] = {
                image->sprite, resources->Load<engine::Sprite>("Texture/" + button->name() + "On")};
            for (const auto& sprite : looks) {
                ASSERT_NE(sprite, nullptr) << button->name();
                SCOPED_TRACE(button->name() + " (" + sprite->path() + ") at " + shape.name);
                PixelBox face, ink;
                Measure(*sprite, face, ink);
                ASSERT_FALSE(face.empty()) << "no body";
                ASSERT_FALSE(ink.empty()) << "no icon";
                const Rect rect = ui->ScreenRect(*button);
                const Rect f = OnScreen(face, *sprite, *image, rect);
                const Rect i = OnScreen(ink, *sprite, *image, rect);
                const float m = kMargin * f.height;
                EXPECT_TRUE(i.x >= f.x + m && i.y >= f.y + m &&
                            i.x + i.width <= f.x + f.width - m &&
                            i.y + i.height <= f.y + f.height - m)
                    << "the icon " << Show(i) << " is not " << m << " px inside the face "
                    << Show(f);
            }
        }
    }
}

} // namespace
} // namespace game::test
