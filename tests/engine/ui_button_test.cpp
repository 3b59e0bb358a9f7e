// Buttons through UI hit testing: clicks and their bindings, press and release events, locked
// buttons, which graphic is on top, inactive panels, several fingers at once.
#include "tests/engine/ui_fixture.h"

namespace engine::uitest {
namespace {

// A probe method paired with an argument of the kind it takes, so nothing is converted on the way.
struct ArgCase {
    const char* method;
    MethodArg arg;
};

TEST_F(UiTest, ClickRunsItsBindingOnceWithItsArgument) {
    const ArgCase cases[] = {
        {"TakeBool", MethodArg::Bool(true)},
        {"TakeInt", MethodArg::Int(7)},
        {"TakeFloat", MethodArg::Float(2.5f)},
        {"TakeText", MethodArg::Text("FireButton")},
        {"Ping", MethodArg{}},
    };
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    for (const ArgCase& c : cases) {
        SCOPED_TRACE(c.method);
        // Replaces the whole list, including the binding from MakeButton, so only the case's own
        // call is counted.
        b.onClick.bindings = {Bind(c.method, c.arg)};
        probe->calls = 0;
        Press(At({10, 10}));
        EXPECT_EQ(probe->calls, 0) << "a click happens on release";
        Release(At({10, 10}));
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(probe->last.kind, c.arg.kind);
        // The text form allows one comparison for every kind of argument.
        EXPECT_EQ(probe->last.AsText(), c.arg.AsText());
        Step(2);
        EXPECT_EQ(probe->calls, 1) << "one click, one call";
    }
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(UiTest, BindingConvertsItsArgumentToWhatTheMethodTakes) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    // The binding holds an int but the method takes a float, so 3 has to arrive as a Float with
    // value 3.0.
    b.onClick.bindings = {Bind("TakeFloat", MethodArg::Int(3))};
    Tap(At({0, 0}));
    EXPECT_EQ(probe->last.kind, ArgKind::Float);
    EXPECT_FLOAT_EQ(probe->last.floatValue, 3.0f);
}

TEST_F(UiTest, ReleaseOverAnotherButtonIsNoClick) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& a = MakeButton(canvas, "A", {-400, 0});
    Button& b = MakeButton(canvas, "B", {400, 0});
    a.onPointerUp.bindings = {Bind("TakeText", MethodArg::Text("A up"))};
    b.onPointerUp.bindings = {Bind("TakeText", MethodArg::Text("B up"))};
    Press(At({-400, 0}));
    Release(At({400, 0}));
    // Both buttons still have the click binding from MakeButton, so a click on either would raise
    // the count to 2. B's own release binding must stay silent because the press began on A.
    EXPECT_EQ(probe->calls, 1) << "only A's release, no click anywhere";
    EXPECT_EQ(probe->last.text, "A up");
    probe->calls = 0;
    Press(At({-400, 0}));
    Release(At({-400, 300})); // off every button
    EXPECT_EQ(probe->calls, 1) << "released anywhere: up but no click";
}

TEST_F(UiTest, PointerDownAndUpRunOnPressAndRelease) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    // Without this the click binding from MakeButton would also run on release and make the final
    // count 3.
    b.onClick.bindings.clear();
    b.onPointerDown.bindings = {Bind("TakeText", MethodArg::Text("down"))};
    b.onPointerUp.bindings = {Bind("TakeText", MethodArg::Text("up"))};
    Press(At({0, 0}));
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->last.text, "down");
    EXPECT_TRUE(b.isPressed());
    Step(3);
    EXPECT_EQ(probe->calls, 1) << "holding runs nothing more";
    Release(At({0, 0}));
    EXPECT_EQ(probe->calls, 2);
    EXPECT_EQ(probe->last.text, "up");
    EXPECT_FALSE(b.isPressed());
}

// A press always gets its release: hidden or disabled between press and release, the button
// still runs onPointerUp (what it locked is unlocked), but no click.
TEST_F(UiTest, ReleaseReachesAButtonHiddenOrDisabledSinceThePress) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "panel hidden" : "button disabled");
        SceneObject& canvas = MakeCanvas(hide ? "HideCanvas" : "DisableCanvas");
        SceneObject& panel = world.CreateObject("Panel", &canvas);
        panel.AddComponent<RectTransform>();
        Button& b = MakeButton(panel, "Fire", {0, 0});
        b.onClick.bindings = {Bind("TakeText", MethodArg::Text("click"))};
        b.onPointerUp.bindings = {Bind("TakeText", MethodArg::Text("up"))};
        // The probe is shared by both passes, so its count starts over in each.
        probe->calls = 0;
        Press(At({0, 0}));
        if (hide)
            panel.SetActive(false);
        else
            b.SetEnabled(false);
        // Lets a whole frame pass with the button hidden or disabled, so its pressed state has to
        // survive that frame.
        Step();
        Release(At({0, 0}));
        // Only the release may run; a click would make this 2 and leave "click" as the last text.
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(probe->last.text, "up");
        EXPECT_FALSE(b.isPressed());
        // The canvas stays in the world, so it is hidden to keep its button out of the next pass,
        // which presses the same point.
        canvas.SetActive(false);
    }
}

TEST_F(UiTest, PressIsStillAPlainPointerPressForInput) {
    SceneObject& canvas = MakeCanvas("Canvas");
    MakeButton(canvas, "Fire", {0, 0});
    Press(At({0, 0}));
    // The UI reacts to the press without taking it away from code that reads the input directly.
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(probe->calls, 0);
}

TEST_F(UiTest, LockedButtonSwallowsThePressAndBlocksWhatIsBelow) {
    SceneObject& canvas = MakeCanvas("Canvas");
    // Much larger than the locked button and behind it, so a press let through would land here and
    // run its click.
    Button& below = MakeButton(canvas, "Below", {0, 0}, {600, 600});
    Button& locked = MakeButton(canvas, "Locked", {0, 0});
    below.onClick.bindings = {Bind("TakeText", MethodArg::Text("below"))};
    locked.onPointerDown.bindings = {Bind("TakeText", MethodArg::Text("locked down"))};
    locked.interactable = false;
    Tap(At({0, 0}));
    // Neither the locked button's down binding nor its click runs, and nothing reaches the one
    // below.
    EXPECT_EQ(probe->calls, 0);
    EXPECT_EQ(ui.HitTest(At({0, 0})), &locked.gameObject());

    // Locked during the press (as a dispatcher does), unlocked on release: the click counts.
    locked.interactable = true;
    // Listeners run in addition to the bindings, so "locked down" is still sent to the probe on
    // this press.
    locked.onPointerDown.AddListener([&] { locked.interactable = false; });
    locked.onPointerUp.AddListener([&] { locked.interactable = true; });
    Tap(At({0, 0}));
    EXPECT_EQ(probe->calls, 2) << "down and click";
}

// A disabled Button inside an enabled panel takes no press and no click: the press goes on up to
// the nearest enabled button (here the panel's own), and the button works again once enabled.
TEST_F(UiTest, DisabledButtonInAnEnabledPanelTakesNoClick) {
    SceneObject& canvas = MakeCanvas("Canvas");
    // Covers the same point as its child, so the press has an enabled button to go up to.
    Button& panel = MakeButton(canvas, "Panel", {0, 0}, {600, 600});
    Button& off = MakeButton(panel.gameObject(), "Off", {0, 0});
    panel.onClick.bindings = {Bind("TakeText", MethodArg::Text("panel"))};
    off.onPointerDown.bindings = {Bind("TakeText", MethodArg::Text("off down"))};
    off.onClick.bindings = {Bind("TakeText", MethodArg::Text("off"))};
    off.SetEnabled(false);
    EXPECT_EQ(ui.PressTarget(At({0, 0})), &panel.gameObject());
    Tap(At({0, 0}));
    // A count of 1 rules out a down or click from the disabled button beside the panel's click.
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->last.AsText(), "panel");

    off.SetEnabled(true);
    probe->calls = 0;
    Tap(At({0, 0}));
    // Once enabled, the inner button takes both events alone; a panel click as well would make
    // this 3.
    EXPECT_EQ(probe->calls, 2) << "down and click";
    EXPECT_EQ(probe->last.AsText(), "off");
    EXPECT_EQ(log->ErrorCount(), 0);
}

TEST_F(UiTest, TopmostGraphicTakesThePress) {
    // Two overlapping siblings: the later one is drawn over the earlier.
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& first = MakeButton(canvas, "First", {0, 0});
    Button& second = MakeButton(canvas, "Second", {50, 0});
    // The second button is shifted by 50, so x = 25 lies in both buttons while x = -80 lies in the
    // first alone.
    EXPECT_EQ(ui.HitTest(At({25, 0})), &second.gameObject());
    EXPECT_EQ(ui.HitTest(At({-80, 0})), &first.gameObject());
    EXPECT_TRUE(ui.IsCovered(first.gameObject()));
    EXPECT_FALSE(ui.IsCovered(second.gameObject()));

    // A canvas created earlier but with a higher sorting order is on top of both.
    SceneObject& overlay = MakeCanvas("Overlay", -1);
    // Overlaps both siblings. Its canvas is created last, yet order -1 keeps it below them;
    // raising the order to 5 is what brings it to the top.
    Button& low = MakeButton(overlay, "Low", {25, 0});
    Step();
    EXPECT_EQ(ui.HitTest(At({25, 0})), &second.gameObject());
    overlay.GetComponent<Canvas>()->sortingOrder = 5;
    Step();
    EXPECT_EQ(ui.HitTest(At({25, 0})), &low.gameObject());
    EXPECT_EQ(ui.HitTest(At({900, 500})), nullptr) << "nothing there";
}

TEST_F(UiTest, ChildGraphicsPassThePressToTheButtonAbove) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    SceneObject& icon = world.CreateObject("Icon", &b.gameObject());
    // Reaches 25 units from the centre, so the check at x = 80 falls outside the icon but still on
    // the button.
    Place(icon, {0, 0}, {50, 50});
    icon.AddComponent<Image>();
    SceneObject& label = world.CreateObject("Text", &b.gameObject());
    label.AddComponent<Text>().text = "Fire"; // fills the button; catches nothing by default
    EXPECT_EQ(ui.HitTest(At({0, 0})), &icon);
    EXPECT_EQ(ui.HitTest(At({80, 0})), &b.gameObject()) << "the label lets presses through";
    // HitTest names the topmost graphic, here the icon, while PressTarget climbs from it to the
    // nearest button.
    EXPECT_EQ(ui.PressTarget(At({0, 0})), &b.gameObject());
    EXPECT_FALSE(ui.IsCovered(b.gameObject())) << "its own child does not cover it";
    Tap(At({0, 0}));
    EXPECT_EQ(probe->calls, 1);
}

TEST_F(UiTest, InactivePanelTakesNothing) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& under = MakeButton(canvas, "Under", {0, 0});
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    panel.AddComponent<Image>(); // full-screen backdrop
    Button& over = MakeButton(panel, "Over", {0, 0});
    // The text argument tells this button's click apart from the one below, whose binding carries
    // no argument.
    over.onClick.bindings = {Bind("TakeText", MethodArg::Text("over"))};
    panel.SetActive(false);
    EXPECT_EQ(ui.HitTest(At({0, 0})), &under.gameObject()) << "seen without a frame in between";
    Tap(At({0, 0}));
    EXPECT_EQ(probe->calls, 1);
    // No argument means that the call came from Under's binding and not from Over's.
    EXPECT_EQ(probe->last.kind, ArgKind::None);

    panel.SetActive(true);
    EXPECT_TRUE(ui.IsCovered(under.gameObject()));
    // Only the image is switched off, not the button, so the hit falls through to the panel's
    // backdrop behind it.
    over.gameObject().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(ui.HitTest(At({0, 0})), &panel) << "a disabled image catches nothing";
}

TEST_F(UiTest, TwoFingersDriveButtonsIndependently) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& fire = MakeButton(canvas, "Fire", {-500, 0});
    Button& reload = MakeButton(canvas, "Reload", {500, 0});
    // Leaves fire with its down and up calls only, which with the reload click make the total of
    // 3.
    fire.onClick.bindings.clear();
    fire.onPointerDown.bindings = {Bind("TakeText", MethodArg::Text("fire down"))};
    fire.onPointerUp.bindings = {Bind("TakeText", MethodArg::Text("fire up"))};
    reload.onClick.bindings = {Bind("TakeText", MethodArg::Text("reload"))};

    input.InjectTouchBegin(0, At({-500, 0}));
    Step();
    EXPECT_EQ(probe->last.text, "fire down");
    // The second touch begins and ends while the first is held, so press state shared between
    // fingers would release the trigger too early.
    input.InjectTouchBegin(1, At({500, 0}));
    Step();
    input.InjectTouchEnd(1);
    Step();
    EXPECT_EQ(probe->last.text, "reload") << "the second finger's tap clicks";
    EXPECT_TRUE(fire.isPressed()) << "the first finger still holds the trigger";
    input.InjectTouchEnd(0);
    Step();
    EXPECT_EQ(probe->last.text, "fire up");
    EXPECT_EQ(probe->calls, 3);
}

TEST_F(UiTest, CancelledTouchReleasesWithoutClick) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    b.onPointerUp.bindings = {Bind("TakeText", MethodArg::Text("up"))};
    // A touch number other than 0, with no lower one active.
    input.InjectTouchBegin(3, At({0, 0}));
    Step();
    input.InjectTouchCancel(3);
    Step();
    // The click binding from MakeButton is still in place, so a cancel treated like a normal
    // release would give 2 calls.
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->last.text, "up");
}

TEST_F(UiTest, BindingWhoseTargetIsGoneLogsOneError) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    world.Destroy(&probe->gameObject());
    // Lets a frame pass after the destruction, so the tap meets a binding whose target is already
    // gone.
    Step();
    Tap(At({0, 0}));
    EXPECT_EQ(log->ErrorCount(), 1);
    // The message names the button by its path, then the event and the lost target, which it still
    // knows by name.
    EXPECT_TRUE(log->ContainsPart("Canvas/Fire onClick: target \"Probe\""));
    (void)b;
}

TEST_F(UiTest, DrawListFollowsCanvasOrderThenHierarchy) {
    // Created first but sorted second, so a list in order of creation would fail here.
    SceneObject& top = MakeCanvas("Top", 2);
    SceneObject& bottom = MakeCanvas("Bottom", 1);
    Button& t = MakeButton(top, "T", {0, 0});
    Button& b1 = MakeButton(bottom, "B1", {0, 0});
    Button& b2 = MakeButton(b1.gameObject(), "B2", {0, 0});
    // The list runs from back to front: the lower canvas comes first, and in it a parent before
    // its child. The canvases add no entries of their own, hence three.
    const auto& list = ui.DrawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].graphic, b1.gameObject().GetComponent<Image>()->handle());
    EXPECT_EQ(list[1].graphic, b2.gameObject().GetComponent<Image>()->handle());
    EXPECT_EQ(list[2].graphic, t.gameObject().GetComponent<Image>()->handle());
}

} // namespace
} // namespace engine::uitest
