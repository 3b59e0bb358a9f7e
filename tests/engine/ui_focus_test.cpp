// The keys' focus: the step to the nearest control in the pressed direction (layout order when
// none lies that way), the press a key gives (the button's down, up and click, as a tap), what can
// hold the focus (shown, interactable, not opted out, not below a modal overlay, not in a banner),
// where it goes when its control goes, and the ring that shows it.
#include "engine/render/render_frame.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"
#include "tests/engine/ui_fixture.h"

#include <string>
#include <vector>

namespace engine::uitest {
namespace {

class FocusTest : public UiTest {
protected:
    /// One key's press and release, a frame each, as a player's tap of it.
    void Key(engine::Key key) {
        input.InjectKeyDown(key);
        Step();
        input.InjectKeyUp(key);
        Step();
    }
    FocusNavigator& focus() { return ui.focus(); }
    std::string Focused() {
        SceneObject* f = focus().Focused();
        return f ? f->name() : "(none)";
    }
    /// A button that writes its events into `events`.
    Button& Recording(SceneObject& parent, const std::string& name, glm::vec2 pos) {
        Button& b = MakeButton(parent, name, pos);
        b.onPointerDown.AddListener([this, name] { events += name + " down;"; });
        b.onPointerUp.AddListener([this, name] { events += name + " up;"; });
        b.onClick.AddListener([this, name] { events += name + " click;"; });
        return b;
    }

    std::string events;
};

// A 3×3 grid, rows A (top) to C, columns 1 to 3, 400 × 300 apart: B3 is missing and C2 locked.
//     A1 A2 A3
//     B1 B2 --
//     C1 c2 C3
class FocusGridTest : public FocusTest {
protected:
    FocusGridTest() {
        SceneObject& canvas = MakeCanvas("Canvas");
        const char rows[] = {'A', 'B', 'C'};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const std::string name = std::string(1, rows[r]) + std::to_string(c + 1);
                if (name == "B3")
                    continue;
                Button& b = MakeButton(canvas, name,
                                       {-400.0f + 400.0f * static_cast<float>(c),
                                        300.0f - 300.0f * static_cast<float>(r)});
                if (name == "C2")
                    b.interactable = false;
            }
        Step();
    }
};

TEST_F(FocusGridTest, EachArrowTakesTheNearestControlThatWayOrTheNextInLayoutOrder) {
    struct Case {
        const char* start;
        engine::Key key;
        const char* expected;
    };
    const Case cases[] = {
        {"B2", engine::Key::Left, "B1"},
        {"B2", engine::Key::Up, "A2"},
        {"B1", engine::Key::Right, "B2"},
        {"A1", engine::Key::Right, "A2"}, // the neighbour, not the far end of the row
        {"A1", engine::Key::Down, "B1"},
        {"C1", engine::Key::Right, "C3"}, // over the locked one
        // B3 missing: the diagonals are equally near; layout order takes the upper one.
        {"B2", engine::Key::Right, "A3"},
        // C2 locked: the two below-diagonals tie; the left one comes first in layout order.
        {"B2", engine::Key::Down, "C1"},
        // Straight down over the gap beats the nearer control off to the side.
        {"A3", engine::Key::Down, "C3"},
        // Nothing that way: the next control in layout order, or the previous, wrapping round.
        {"A3", engine::Key::Right, "B1"},
        {"B1", engine::Key::Left, "A3"},
        {"C3", engine::Key::Down, "A1"},
        {"A1", engine::Key::Up, "C3"},
        {"A1", engine::Key::Left, "C3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + std::string(KeyName(c.key)));
        SceneObject* start = world.Find(c.start);
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(focus().Focus(*start));
        Key(c.key);
        EXPECT_EQ(Focused(), c.expected);
    }
    EXPECT_FALSE(focus().Focus(*world.Find("C2"))) << "a locked control takes no focus";
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(FocusGridTest, TheFirstKeyPlacesTheFocusOnTheFirstControlAndShowsTheRing) {
    EXPECT_EQ(Focused(), "(none)");
    EXPECT_FALSE(focus().RingShown());
    Key(engine::Key::Down);
    EXPECT_EQ(Focused(), "A1") << "the first key shows where the focus starts, it does not move";
    EXPECT_TRUE(focus().RingShown());
    Key(engine::Key::Down);
    EXPECT_EQ(Focused(), "B1");
}

// The pure step, for what the grid cannot show: the 45° rule before the score, and a start with
// nothing focused.
TEST(FocusStepTest, ConeFirstThenScoreThenLayoutOrder) {
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        int from;
        glm::vec2 origin;
        FocusDirection direction;
        int expected;
    };
    const auto at = [](float x, float y) { return Rect{x - 10.0f, y - 10.0f, 20.0f, 20.0f}; };
    const Case cases[] = {
        // 0 at the origin; 1 barely ahead but far off to the side scores lower than 2 straight
        // ahead, yet only 2 lies within 45° of the direction.
        {"cone before score",
         {at(0, 0), at(100, 110), at(400, 0)},
         0,
         {},
         FocusDirection::Right,
         2},
        {"score within the cone",
         {at(0, 0), at(300, 0), at(200, 150)},
         0,
         {},
         FocusDirection::Right,
         1},
        {"outside the cone when nothing else",
         {at(0, 0), at(300, 100)},
         0,
         {},
         FocusDirection::Up,
         1},
        // 2 is level with 0: not to its right, so the step goes on in layout order.
        {"level is not that way",
         {at(0, 0), at(-300, 0), at(0, 300)},
         0,
         {},
         FocusDirection::Right,
         1},
        {"from a point", {at(-300, 0), at(300, 0)}, -1, {0, 0}, FocusDirection::Left, 0},
        {"from a point, none that way",
         {at(-300, 0), at(300, 0)},
         -1,
         {0, 0},
         FocusDirection::Up,
         1},
        {"from a point, forward", {at(-300, 0), at(300, 0)}, -1, {0, 0}, FocusDirection::Down, 0},
        {"alone", {at(0, 0)}, 0, {}, FocusDirection::Left, 0},
        {"nothing", {}, -1, {}, FocusDirection::Left, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepFocus(c.rects, c.from, c.origin, c.direction), c.expected) << c.name;
}

// Return, Space and the pad's A press the focused button as a tap does: down with the key, up and
// the click with its release; a control locked meanwhile gets its up but no click.
TEST_F(FocusTest, APressKeyGivesTheButtonsOwnDownUpAndClick) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& ok = Recording(canvas, "Ok", {0, 0});
    Step();
    for (engine::Key key : {engine::Key::Return, engine::Key::Space, engine::Key::PadA}) {
        SCOPED_TRACE(std::string(KeyName(key)));
        events.clear();
        input.InjectKeyDown(key);
        Step();
        EXPECT_EQ(events, "Ok down;");
        EXPECT_TRUE(ok.isPressed());
        input.InjectKeyUp(key);
        Step();
        EXPECT_EQ(events, "Ok down;Ok up;Ok click;");
        EXPECT_FALSE(ok.isPressed());
    }
    events.clear();
    input.InjectKeyDown(engine::Key::Return);
    Step();
    ok.interactable = false; // its own press locked it
    input.InjectKeyUp(engine::Key::Return);
    Step();
    EXPECT_EQ(events, "Ok down;Ok up;");
    Key(engine::Key::Return);
    EXPECT_EQ(events, "Ok down;Ok up;") << "a locked control takes no key press";
    EXPECT_EQ(Focused(), "Ok") << "but keeps the focus";
}

// Only what a player could reach by keys: the opted-out canvas (a play screen's own bindings) and
// a banner are never focused, and a modal overlay keeps the focus among its own controls.
TEST_F(FocusTest, OptedOutCanvasesAndBannersTakeNoFocusAndAModalOverlayKeepsIt) {
    SceneObject& menu = MakeCanvas("Menu");
    Recording(menu, "Left", {-400, 0});
    Recording(menu, "Right", {400, 0});
    SceneObject& hud = MakeCanvas("Hud", 1);
    hud.GetComponent<Canvas>()->focusNavigation = false;
    Recording(hud, "Fire", {0, 0});
    Overlay& banner = CreateOverlay(world, "Banner", 1, false);
    CreateButton(banner.gameObject(), "AdBanner", UiPlacement::At({0.5f, 0.9f}, {1800, 150}),
                 Color{}, "ad", 40, Color{}, [this] { events += "banner;"; });
    banner.Show();
    Step();
    for (int i = 0; i < 6; ++i) {
        Key(i % 2 ? engine::Key::Up : engine::Key::Right);
        EXPECT_TRUE(Focused() == "Left" || Focused() == "Right") << Focused();
    }
    EXPECT_FALSE(focus().Focus(*world.Find("Fire")));
    EXPECT_FALSE(focus().Focus(*world.Find("AdBanner")));

    ASSERT_TRUE(focus().Focus(*world.Find("Right")));
    Overlay& form = CreateOverlay(world, "Form", 10);
    CreateButton(form.gameObject(), "Yes", UiPlacement::At({0.25f, 0.5f}, {300, 120}), Color{},
                 "yes", 40, Color{}, [this, &form] {
                     events += "yes;";
                     form.Hide();
                 });
    CreateButton(form.gameObject(), "No", UiPlacement::At({0.75f, 0.5f}, {300, 120}), Color{}, "no",
                 40, Color{}, [this] { events += "no;"; });
    form.Show();
    Step();
    EXPECT_EQ(Focused(), "(none)") << "no answer is chosen for the player";
    events.clear();
    Key(engine::Key::Return);
    EXPECT_EQ(events, "") << "nothing focused: nothing pressed, nothing below either";
    Key(engine::Key::Left);
    EXPECT_EQ(Focused(), "Yes") << "Left from the overlay's centre";
    for (engine::Key key : {engine::Key::Right, engine::Key::Right, engine::Key::Down}) {
        Key(key);
        EXPECT_TRUE(Focused() == "Yes" || Focused() == "No") << Focused();
    }
    EXPECT_FALSE(focus().Focus(*world.Find("Left")));
    Key(engine::Key::Left);
    ASSERT_EQ(Focused(), "Yes");
    Key(engine::Key::PadA);
    EXPECT_EQ(events, "yes;");
    EXPECT_EQ(Focused(), "Right") << "the focus goes back to where it was before the overlay";
}

// A shown control that goes (its panel switched) hands the focus to the panel shown now: its
// button marked focusFirst, else its first control; a press on a button takes the focus along.
TEST_F(FocusTest, TheFocusFollowsTheShownPanelAndThePointer) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& first = world.CreateObject("First", &canvas);
    Button& go = Recording(first, "Go", {0, 200});
    go.onClick.AddListener([&] {
        first.SetActive(false);
        world.Find("Canvas")->GetChild(1)->SetActive(true);
    });
    Recording(first, "Other", {0, -200});
    SceneObject& second = world.CreateObject("Second", &canvas);
    Recording(second, "Yes", {-300, 0});
    Recording(second, "No", {300, 0}).focusFirst = true;
    second.SetActive(false);
    Step();
    Key(engine::Key::Return);
    EXPECT_EQ(Focused(), "No");
    EXPECT_EQ(events, "Go down;Go up;Go click;");
    Key(engine::Key::Left);
    EXPECT_EQ(Focused(), "Yes");
    Tap(ui.ControlCenter(*world.Find("No")));
    EXPECT_EQ(Focused(), "No") << "a tap moves the focus to what it pressed";
}

// The ring: shown from a key on, gone at a pointer move or a touch, drawn as four bars framing the
// control with a gap, both scaled with the canvas, above every other UI item.
TEST_F(FocusTest, TheRingComesWithAKeyGoesWithThePointerAndIsDrawnAroundTheControl) {
    SceneObject& canvas = MakeCanvas("Canvas");
    MakeButton(canvas, "Ok", {0, 0}, {200, 100});
    world.screen() = {960, 540}; // canvas scale 0.5
    Step();
    FocusRing ring;
    EXPECT_FALSE(focus().Ring(ring));
    Key(engine::Key::Up);
    ASSERT_TRUE(focus().Ring(ring));
    const float out = (FocusNavigator::kRingWidth + FocusNavigator::kRingGap) * 0.5f;
    const Rect control = ui.ScreenRect(*world.Find("Ok"));
    EXPECT_EQ(ring.rect, (Rect{control.x - out, control.y - out, control.width + 2 * out,
                               control.height + 2 * out}));
    EXPECT_FLOAT_EQ(ring.width, FocusNavigator::kRingWidth * 0.5f);

    RenderFrameBuilder builder;
    RenderFrame frame;
    builder.Build(world, frame);
    ASSERT_GE(frame.ui.size(), 5u);
    const auto bar = [&](std::size_t fromEnd) { return frame.ui[frame.ui.size() - fromEnd]; };
    EXPECT_EQ(bar(4).rect, (Rect{ring.rect.x, ring.rect.y, ring.rect.width, ring.width}));
    EXPECT_EQ(bar(1).rect.x + bar(1).rect.width, ring.rect.x + ring.rect.width);
    for (std::size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(bar(i).color, FocusNavigator::kRingColor);

    input.InjectPointerMove({10, 10});
    Step();
    EXPECT_FALSE(focus().RingShown());
    EXPECT_EQ(Focused(), "Ok") << "the focus stays for the next key";
    builder.Build(world, frame);
    for (const UiItem& u : frame.ui)
        EXPECT_NE(u.color, FocusNavigator::kRingColor);
    Key(engine::Key::Space);
    EXPECT_TRUE(focus().RingShown());
    input.InjectTouchBegin(0, {10, 10});
    Step();
    EXPECT_FALSE(focus().RingShown());
}

} // namespace
} // namespace engine::uitest
