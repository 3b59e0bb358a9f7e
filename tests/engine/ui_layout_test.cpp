// RectTransform layout: anchors, pivot, offsets, nesting, local scale, and the canvas scale
// factor on screens other than the 1920×1080 reference.
#include "tests/engine/ui_fixture.h"

#include "engine/platform/headless_platform.h"

#include <utility>

namespace engine::uitest {
namespace {

// One row of the layout table. `pos` and `size` are in reference units, while `expected` is in
// screen pixels with its origin at the bottom left, so the two differ by the canvas scale. At
// 1280x720 the scale is 2/3: the offset (300, 150) becomes (200, 100) and the size 200x100, so the
// centre is (840, 460) and the bottom-left corner (740, 410).
struct LayoutCase {
    const char* name;
    int screenW, screenH;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected; // screen pixels
};

TEST_F(UiTest, RectTransformLayout) {
    // Where the anchors span the parent, the size is added to that span: a width of -40 on a full
    // stretch gives 1920 - 40 = 1880, and the centred pivot leaves 20 on either side. Where the
    // anchors meet in one point, the size is the whole size and the pivot lands on that point plus
    // `pos`. For the top right corner that is (1910, 1070), less the full size because the pivot
    // is (1, 1), which gives (1810, 1020).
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
        // Twice as wide, same height: the reference rectangle fits at 1 pixel per unit.
        {"wide screen",
         3840,
         1080,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 100},
         {1870, 490, 100, 100}},
    };
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    RectTransform& rt = panel.AddComponent<RectTransform>();
    // One panel serves every row, so each row must set all five layout values, or the previous
    // row's would leak into it.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.screen() = {c.screenW, c.screenH};
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.pos);
        rt.SetSizeDelta(c.size);
        // No frame runs after the setters or the screen change, so the query itself has to pick up
        // the new values.
        const Rect r = ui.ScreenRect(panel);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
        // Compared exactly, with no tolerance: the component and the system must give the same
        // rectangle.
        EXPECT_EQ(rt.ScreenRect(), r);
    }
}

TEST_F(UiTest, ScaleFactorFollowsTheScreenMatchMode) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        int w, h;
        float expected;
    };
    // With the width ratio w / 1920 and the height ratio h / 1080, Expand takes the smaller and
    // Shrink the larger: 1024x768 gives 0.533 and 0.711. MatchWidthOrHeight blends the two by
    // their powers, from width at 0 to height at 1. For 3840x1080 the ratios are 2 and 1, so a
    // match of 0.5 gives the square root of 2, not the average 1.5. A screen with a zero side
    // falls back to 1.
    const Case cases[] = {
        {CanvasScaleMode::Expand, 0.5f, 1920, 1080, 1.0f},
        {CanvasScaleMode::Expand, 0.5f, 1280, 720, 2.0f / 3.0f},
        {CanvasScaleMode::Expand, 0.5f, 1024, 768, 1024.0f / 1920.0f},  // 4:3: the width fits
        {CanvasScaleMode::Expand, 0.5f, 2400, 1080, 1.0f},              // 20:9: the height fits
        {CanvasScaleMode::Expand, 0.5f, 1080, 2400, 1080.0f / 1920.0f}, // portrait
        {CanvasScaleMode::Shrink, 0.5f, 1024, 768, 768.0f / 1080.0f},
        {CanvasScaleMode::Shrink, 0.5f, 2400, 1080, 1.25f},
        {CanvasScaleMode::MatchWidthOrHeight, 0.5f, 3840, 1080, 1.41421f},
        {CanvasScaleMode::MatchWidthOrHeight, 0.0f, 3840, 1080, 2.0f},
        {CanvasScaleMode::MatchWidthOrHeight, 1.0f, 3840, 1080, 1.0f},
        {CanvasScaleMode::Expand, 0.5f, 0, 1080, 1.0f}, // no screen yet
    };
    // This canvas belongs to no object or world; the factor comes from its own fields and the
    // Screen passed in.
    Canvas canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " mode "
                                          << static_cast<int>(c.mode) << " match " << c.match);
        canvas.screenMatchMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(Screen{c.w, c.h}), c.expected, 1e-4f);
    }
}

// Everything authored inside the 1920×1080 reference stays on screen at every aspect ratio.
TEST_F(UiTest, ExpandKeepsTheReferenceRectangleOnEveryScreen) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& corner = world.CreateObject("Corner", &canvas);
    // The centre (910, 490) plus half the size reaches (960, 540), exactly the reference's edge,
    // so the slightest excess in scale would push it off screen.
    Place(corner, {960 - 50, 540 - 50}, {100, 100}); // the reference's top-right corner
    SceneObject& left = world.CreateObject("Left", &canvas);
    Place(left, {-960 + 50, -540 + 50}, {100, 100}); // its bottom-left corner
    // The first element fixes the list's type as std::pair, which lets the others be plain braces.
    for (const auto& [w, h] : {std::pair{1280, 720},
                               {1920, 1080},
                               {2400, 1080},
                               {2340, 1080},
                               {1024, 768},
                               {2560, 1080}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        world.screen() = {w, h};
        for (SceneObject* o : {&corner, &left}) {
            const Rect r = ui.ScreenRect(*o);
            // The small tolerance absorbs rounding. At 1024x768 the width is the tight side: 512 +
            // 960 * 0.5333 = 1024, so the corner touches the screen edge.
            EXPECT_GE(r.x, -0.01f);
            EXPECT_GE(r.y, -0.01f);
            EXPECT_LE(r.x + r.width, static_cast<float>(w) + 0.01f);
            EXPECT_LE(r.y + r.height, static_cast<float>(h) + 0.01f);
        }
    }
}

TEST_F(UiTest, RootCanvasesLayOutInsideTheSafeAreaAndTheReservedInsets) {
    // The platform is added after the fixture has built UiSystem, so its insets have to be found
    // by later queries, not only when the system is made.
    auto& platform = world.AddSystemAs<PlatformServices, HeadlessPlatform>();
    world.screen() = {2400, 1080};
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& full = world.CreateObject("Full", &canvas);
    RectTransform& frt = Place(full, {0, 0}, {0, 0});
    // With the anchors at opposite corners and a zero size, this element covers whatever rectangle
    // the canvas gets, which makes it a probe for the canvas area.
    frt.SetAnchorMin({0, 0});
    frt.SetAnchorMax({1, 1});
    SceneObject& banner = MakeCanvas("Banner");
    banner.GetComponent<Canvas>()->ignoreReservedInsets = true;
    EXPECT_EQ(ui.ScreenRect(full), (Rect{0, 0, 2400, 1080})) << "zero insets on the desktop";

    // A notch on the left and a home strip at the bottom; read on the next query, no frame.
    platform.SimulateSafeArea({120, 0, 60, 40});
    // The insets run left, top, right, bottom, while y grows upwards. The left 120 and bottom 40
    // therefore move the origin, and the size is 2400 - 120 - 60 = 2220 by 1080 - 40 = 1040.
    EXPECT_EQ(ui.SafeRect(), (Rect{120, 40, 2220, 1040}));
    EXPECT_EQ(ui.ScreenRect(full), (Rect{120, 40, 2220, 1040}));
    EXPECT_NEAR(LayoutOf(full, ui.LayoutStamp()).canvasScale, 1040.0f / 1080.0f, 1e-5f)
        << "the scale follows the safe area, so the reference still fits";

    // A banner strip at the top: other canvases keep clear of it, the banner's own does not.
    ui.SetReservedInsets({0, 150, 0, 0});
    // Reserved insets add to the safe area: the height falls by 150 from 1040 to 890, and the
    // origin stays because the strip is at the top.
    EXPECT_EQ(ui.ScreenRect(full), (Rect{120, 40, 2220, 890}));
    EXPECT_EQ(ui.CanvasRect(*banner.GetComponent<Canvas>()), (Rect{120, 40, 2220, 1040}));

    // Insets larger than the screen leave an empty rectangle, never a negative one.
    platform.SimulateSafeArea({3000, 0, 3000, 0});
    const Rect r = ui.ScreenRect(full);
    EXPECT_GE(r.width, 0.0f);
    EXPECT_GE(r.height, 0.0f);
}

// A backdrop (Image::ignoreSafeArea) is drawn, and takes presses, out to the screen's edges on
// the sides where it reaches its canvas's rectangle, short of the strips reserved for a banner;
// its layout and its children's stay inside.
TEST_F(UiTest, ABackdropReachesTheScreensEdgesWhereItReachesItsCanvas) {
    auto& platform = world.AddSystemAs<PlatformServices, HeadlessPlatform>();
    world.screen() = {2400, 1080};
    platform.SimulateSafeArea({120, 0, 60, 40});
    ui.SetReservedInsets({0, 150, 0, 0});
    SceneObject& canvas = MakeCanvas("Canvas");
    const Rect canvasRect{120, 40, 2220, 890};
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta;
        bool backdrop;
        bool left, bottom, right, top; // the sides drawn out to the screen's edge
    };
    const Case cases[] = {
        {"Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, true, true, true, true, true},
        {"Plain", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, false, false, false, false, false},
        {"BottomStrip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, true, true, true, true, false},
        {"LeftBar", {0, 0}, {0, 1}, {0, 0.5f}, {200, 0}, true, true, true, false, true},
        {"Card",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {400, 300},
         true,
         false,
         false,
         false,
         false},
        {"Inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SceneObject& o = world.CreateObject(c.name, &canvas);
        RectTransform& rt = Place(o, {0, 0}, c.sizeDelta);
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        o.AddComponent<Image>().ignoreSafeArea = c.backdrop;
    }
    SceneObject& backdrop = *canvas.GetChild(0);
    SceneObject& corner = world.CreateObject("Corner", &backdrop);
    RectTransform& crt = Place(corner, {-20, -20}, {100, 100});
    crt.SetAnchorMin({1, 1});
    crt.SetAnchorMax({1, 1});
    crt.SetPivot({1, 1});
    corner.AddComponent<Image>();

    const auto drawn = [&](const SceneObject& o) {
        for (const UiSystem::DrawItem& item : ui.DrawList())
            if (const Object* g = world.Resolve(item.graphic);
                g && &static_cast<const Component*>(g)->gameObject() == &o)
                return item.rect;
        ADD_FAILURE() << o.name() << " is not drawn";
        return Rect{};
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Rect laid = ui.ScreenRect(*canvas.GetChild(i));
        const Rect r = drawn(*canvas.GetChild(i));
        EXPECT_FLOAT_EQ(r.x, c.left ? 0.0f : laid.x);
        EXPECT_FLOAT_EQ(r.y, c.bottom ? 0.0f : laid.y);
        EXPECT_FLOAT_EQ(r.x + r.width, c.right ? 2400.0f : laid.x + laid.width);
        EXPECT_FLOAT_EQ(r.y + r.height, c.top ? 1080.0f - 150.0f : laid.y + laid.height);
    }
    EXPECT_EQ(ui.ScreenRect(backdrop), canvasRect) << "the layout keeps to the insets";
    const Rect c = ui.ScreenRect(corner);
    EXPECT_EQ(drawn(corner), c) << "a plain child is drawn where it is laid out";
    EXPECT_NEAR(c.x + c.width, canvasRect.x + canvasRect.width - 20 * 890.0f / 1080.0f, 0.01f);
    EXPECT_NEAR(c.y + c.height, canvasRect.y + canvasRect.height - 20 * 890.0f / 1080.0f, 0.01f);
    // The strips beside the notch and above the home strip: the backdrop takes presses there;
    // the banner's reserved strip stays the banner's.
    EXPECT_EQ(ui.HitTest({2390, 925}), &backdrop);
    EXPECT_EQ(ui.HitTest({2390, 20}), canvas.FindDescendant("BottomStrip"));
    EXPECT_EQ(ui.HitTest({2390, 1075}), nullptr);

    // An overlay's root canvas that ignores the reserved strips, drawn as its own backdrop (the
    // full-screen ad's frame): the whole screen, though it lays out in the safe area.
    SceneObject& frame = MakeCanvas("Frame", -1);
    frame.GetComponent<Canvas>()->ignoreReservedInsets = true;
    frame.AddComponent<Image>().ignoreSafeArea = true;
    EXPECT_EQ(drawn(frame), (Rect{0, 0, 2400, 1080}));
    EXPECT_EQ(ui.ScreenRect(frame), (Rect{120, 40, 2220, 1040}));
}

TEST_F(UiTest, NestedElementsAndScale) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    Place(panel, {0, 0}, {400, 200}).SetPivot({0, 0}); // pivot at the panel's bottom-left
    SceneObject& child = world.CreateObject("Child", &panel);
    // A zero size with these anchors leaves exactly the anchored part of the panel. The panel
    // starts at (960, 540) and is 400 wide, so its right half starts at x = 1160 and is 200 wide.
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
    // The child's left edge lies 200 from the panel's pivot, which doubles to 400: 960 + 400 =
    // 1360.
    EXPECT_EQ(ui.ScreenRect(child), (Rect{1360, 540, 400, 400}));
    EXPECT_EQ(ui.HitTest({1600, 700}), nullptr) << "no graphic there";
    child.AddComponent<Image>();
    // The point lies inside the child's rectangle all along. Adding the image is what makes it a
    // target, and no frame is needed for that.
    EXPECT_EQ(ui.HitTest({1600, 700}), &child);
}

TEST_F(UiTest, ControlCenterIsTheRectMiddle) {
    world.screen() = {1280, 720};
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {600, -300}, {120, 120});
    // The scale on 1280x720 is 2/3, so the offset (600, -300) becomes (400, -200) from the screen
    // centre (640, 360).
    EXPECT_EQ(ui.ControlCenter(b.gameObject()), glm::vec2(640 + 400, 360 - 200));
    // The tap spans two frames, press and then release, and the click reaches the probe through
    // the button's binding.
    Tap(ui.ControlCenter(b.gameObject()));
    EXPECT_EQ(probe->calls, 1);
}

} // namespace
} // namespace engine::uitest
