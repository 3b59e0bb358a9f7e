// RectTransform layout: anchors, pivot, offsets, nesting, local scale, and the canvas scale
// factor on screens other than the 1920×1080 reference.
#include "tests/engine/ui_fixture.h"

namespace engine::uitest {
namespace {

struct LayoutCase {
    const char* name;
    int screenW, screenH;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected; // screen pixels
};

TEST_F(UiTest, RectTransformLayout) {
    const LayoutCase cases[] = {
        {"centred",
         1920,
         1080,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {860, 490, 200, 100}},
        {"offset",
         1920,
         1080,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, -50},
         {200, 100},
         {960, 440, 200, 100}},
        {"pivot bottom left",
         1920,
         1080,
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {200, 100},
         {960, 540, 200, 100}},
        {"top right corner",
         1920,
         1080,
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {1810, 1020, 100, 50}},
        {"stretch", 1920, 1080, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        {"stretch with margins",
         1920,
         1080,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -20},
         {20, 10, 1880, 1060}},
        {"bottom strip", 1920, 1080, {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 150}, {0, 0, 1920, 150}},
        {"scaled 1280x720",
         1280,
         720,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {300, 150},
         {300, 150},
         {740, 410, 200, 100}},
        {"scaled stretch",
         1280,
         720,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-60, -60},
         {20, 20, 1240, 680}},
        // Twice as wide, same height: match 0.5 gives sqrt(2) pixels per unit.
        {"wide screen",
         3840,
         1080,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 100},
         {1849.289f, 469.289f, 141.421f, 141.421f}},
    };
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    RectTransform& rt = panel.AddComponent<RectTransform>();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.screen() = {c.screenW, c.screenH};
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.pos);
        rt.SetSizeDelta(c.size);
        const Rect r = ui.ScreenRect(panel);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
        EXPECT_EQ(rt.ScreenRect(), r);
    }
}

TEST_F(UiTest, NestedElementsAndScale) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    Place(panel, {0, 0}, {400, 200}).SetPivot({0, 0}); // pivot at the panel's bottom-left
    SceneObject& child = world.CreateObject("Child", &panel);
    RectTransform& crt = Place(child, {0, 0}, {0, 0});
    crt.SetAnchorMin({0.5f, 0.0f});
    crt.SetAnchorMax({1.0f, 1.0f});                            // the right half of the panel
    SceneObject& plain = world.CreateObject("NoRect", &child); // fills its parent
    EXPECT_EQ(ui.ScreenRect(child), (Rect{1160, 540, 200, 200}));
    EXPECT_EQ(ui.ScreenRect(plain), ui.ScreenRect(child));

    // Scaling the panel about its pivot (bottom-left) scales its children with it; picked up
    // at the next frame.
    panel.transform().SetLocalScale({2, 2, 1});
    Step();
    EXPECT_EQ(ui.ScreenRect(panel), (Rect{960, 540, 800, 400}));
    EXPECT_EQ(ui.ScreenRect(child), (Rect{1360, 540, 400, 400}));
    EXPECT_EQ(ui.HitTest({1600, 700}), nullptr) << "no graphic there";
    child.AddComponent<Image>();
    EXPECT_EQ(ui.HitTest({1600, 700}), &child);
}

TEST_F(UiTest, ControlCenterIsTheRectMiddle) {
    world.screen() = {1280, 720};
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {600, -300}, {120, 120});
    EXPECT_EQ(ui.ControlCenter(b.gameObject()), glm::vec2(640 + 400, 360 - 200));
    Tap(ui.ControlCenter(b.gameObject()));
    EXPECT_EQ(probe->calls, 1);
}

} // namespace
} // namespace engine::uitest
