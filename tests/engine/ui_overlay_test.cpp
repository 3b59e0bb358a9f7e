// Overlays: drawn and pressed above every canvas, modal ones taking every press and the back
// key, stacking by layer and showing order, kept across scene loads, reachable from scripts.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"
#include "engine/ui/ui_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using test::Harness;

/// Counts the back-key presses the game would see (as the game's own back handler reads them).
class BackReader : public Behaviour {
public:
    // Stays at zero while a modal overlay is open, because the overlay takes the key before this
    // Update can read it.
    int seen = 0;
    void Update() override {
        if (world().GetSystem<Input>()->GetKeyDown(Key::Escape))
            ++seen;
    }
};

// Sets a scene button that fills the screen and a back-key reader underneath the overlays.
// Whatever an overlay lets through shows up in `belowClicks` or `reader->seen`, and whatever it
// takes shows up in its own click counter or in `backs`.
class OverlayTest : public ::testing::Test {
protected:
    OverlayTest() {
        // A scene canvas whose order is far above the usual ones, with a full-screen button.
        SceneObject& canvas = h.world().CreateObject("Canvas");
        // Overlays must still win against this order, so an overlay that merely had a high canvas
        // order of its own would be caught out.
        canvas.AddComponent<Canvas>().sortingOrder = 1000000;
        below = &CreateButton(canvas, "Below", UiPlacement::Fill(), Color{}, "below", 40,
                              Color{0, 0, 0, 1}, [this] { ++belowClicks; });
        reader = &h.world().CreateObject("Game").AddComponent<BackReader>();
    }

    /// An overlay with one button in the middle that counts its clicks.
    Overlay& MakeOverlay(const std::string& name, int layer, bool modal, int* clicks) {
        // The overlay starts hidden; a test has to call Show before it can take anything. The
        // button's callback keeps the `clicks` pointer, so the counter must outlive any click on
        // that button. The world outlives a test's local variables, since it belongs to the
        // fixture's harness.
        Overlay& o = CreateOverlay(h.world(), name, layer, modal);
        CreateButton(o.gameObject(), name + "Button", UiPlacement::At({0.5f, 0.5f}, {400, 200}),
                     Color{0.2f, 0.2f, 0.2f, 1}, name, 40, Color{}, [clicks] { ++*clicks; });
        // Each back press appends the overlay's name, so `backs` records which overlays got it, in
        // what order and how often. Listeners a test adds later join this one and do not replace
        // it.
        o.onBack.AddListener([this, name] { backs += name + ";"; });
        return o;
    }

    // Dereferenced without a check, so this relies on the harness having added a UiSystem to its
    // world.
    UiSystem& ui() { return *h.world().GetSystem<UiSystem>(); }

    Harness h;
    Button* below = nullptr;
    BackReader* reader = nullptr;
    int belowClicks = 0;
    std::string backs;
};

TEST_F(OverlayTest, DrawsAndTakesPressesAboveEveryCanvas) {
    int clicks = 0;
    Overlay& overlay = MakeOverlay("Form", 0, false, &clicks);
    h.Step();
    EXPECT_FALSE(overlay.isOpen()) << "made hidden";
    EXPECT_FALSE(h.Click("FormButton")) << "a hidden overlay takes nothing";
    // Drops whatever the refused click may have logged, so that the error count at the end covers
    // only the steps after it.
    h.log().Clear();
    overlay.Show();
    h.Step();
    ASSERT_TRUE(h.Click("FormButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 0);
    // The list is in drawing order, so its last entry is what the player sees on top.
    const auto& draw = ui().DrawList();
    ASSERT_FALSE(draw.empty());
    // An entry refers to its graphic through a handle that has to be resolved in the world; the
    // result is checked for null before use.
    const auto* top = static_cast<Graphic*>(h.world().Resolve(draw.back().graphic));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject().name(), "Label") << "the overlay's label is drawn last";
    EXPECT_EQ(top->gameObject().parent()->name(), "FormButton");
    EXPECT_EQ(h.ErrorCount(), 0);
}

// Off the overlay's own graphics a press reaches the canvas below only when it is not modal.
TEST_F(OverlayTest, ModalTakesEveryPressAndKeyNonModalOnlyItsOwn) {
    struct Case {
        bool modal;
        bool belowReached;
    };
    // Both rounds share one world. The modal overlay is hidden at the end of its round, or it
    // would still block the non-modal one's.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.modal ? "modal" : "non-modal");
        int clicks = 0;
        Overlay& overlay = MakeOverlay(c.modal ? "Modal" : "Strip", 0, c.modal, &clicks);
        overlay.Show();
        // The counters belong to the fixture and carry over between rounds, so they are cleared
        // before each.
        belowClicks = 0;
        reader->seen = 0;
        backs.clear();
        h.Step();
        // The overlay's button covers x from 760 to 1160 and y from 440 to 640, so (100, 100)
        // touches only the full-screen button below.
        ASSERT_TRUE(h.Tap(100, 100)); // a corner, off the overlay's button
        EXPECT_EQ(belowClicks, c.belowReached ? 1 : 0);
        EXPECT_EQ(ui().BlockedByOverlay(below->gameObject()), c.modal);
        ASSERT_TRUE(h.Key("Escape"));
        EXPECT_EQ(reader->seen, c.modal ? 0 : 1) << "the game sees the back key";
        EXPECT_EQ(backs, c.modal ? "Modal;" : "");
        EXPECT_EQ(clicks, 0);
        overlay.Hide();
        h.Step();
        ASSERT_TRUE(h.Key("Escape"));
        // The counts are running totals. The modal round goes from 0 to 1 now that the key gets
        // through, the non-modal one from 1 to 2.
        EXPECT_EQ(reader->seen, c.modal ? 1 : 2) << "hidden, it takes the key no more";
        ASSERT_TRUE(h.Tap(100, 100));
        EXPECT_EQ(belowClicks, c.belowReached ? 2 : 1);
    }
}

TEST_F(OverlayTest, BackGoesToTheTopmostModalOnceAndItMayCloseItself) {
    int a = 0, b = 0;
    Overlay& first = MakeOverlay("First", 0, true, &a);
    Overlay& second = MakeOverlay("Second", 0, true, &b);
    // This listener runs after the recording one from MakeOverlay, and it hides the overlay while
    // its back event is still being handled. The press must count as used even so: neither the
    // first overlay nor the game may get it.
    second.onBack.AddListener([&second] { second.Hide(); });
    first.Show();
    second.Show();
    h.Step();
    ASSERT_TRUE(h.Key("Escape"));
    EXPECT_EQ(backs, "Second;") << "one press, one overlay";
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(first.isOpen());
    EXPECT_EQ(reader->seen, 0) << "closing itself does not pass the press on";
    // With the second overlay closed, the first is the topmost modal and takes the next press.
    ASSERT_TRUE(h.Key("Escape"));
    EXPECT_EQ(backs, "Second;First;");
    EXPECT_EQ(reader->seen, 0);
}

TEST_F(OverlayTest, APadsBackButtonsCloseTheTopmostModalToo) {
    for (const char* key : {"PadB", "PadBack"}) {
        SCOPED_TRACE(key);
        int clicks = 0;
        Overlay& overlay = MakeOverlay(std::string("Modal") + key, 0, true, &clicks);
        // Each overlay closes itself here, so the second key meets only its own overlay and not
        // the one left from the first.
        overlay.onBack.AddListener([&overlay] { overlay.Hide(); });
        overlay.Show();
        backs.clear();
        h.Step();
        ASSERT_TRUE(h.Key(key));
        EXPECT_EQ(backs, std::string("Modal") + key + ";");
        EXPECT_FALSE(overlay.isOpen());
    }
}

struct StackCase {
    const char* name;
    int layerA, layerB;
    bool showBLater;
    bool reshowA; // A is shown again once both are open
    // Name of the overlay expected to be modal and to take the tap.
    const char* top;
};

TEST_F(OverlayTest, StacksByLayerThenByShowingOrder) {
    const StackCase cases[] = {
        {"higher layer wins though shown first", 5, 1, true, false, "A"},
        {"equal layers: the last shown", 0, 0, true, false, "B"},
        {"equal layers, shown again comes to the top", 0, 0, true, true, "A"},
        {"lower layer stays below though shown again", -1, 0, true, true, "B"},
    };
    // The layer decides first, and the latest Show only breaks ties. With layers 5 and 1, A stays
    // on top though B is shown later. With 0 and 0, B wins until A is shown again. With -1 and 0,
    // showing A again does not lift it over B.
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        int clicksA = 0, clicksB = 0;
        Overlay& a = MakeOverlay("A", c.layerA, true, &clicksA);
        Overlay& b = MakeOverlay("B", c.layerB, true, &clicksB);
        a.Show();
        h.Step();
        b.Show();
        if (c.reshowA)
            a.Show();
        h.Step();
        ASSERT_NE(ui().ModalOverlay(), nullptr);
        EXPECT_EQ(ui().ModalOverlay()->gameObject().name(), c.top);
        // Both buttons sit at the centre: the top one takes the tap.
        ASSERT_TRUE(h.Tap(960, 540));
        // Wrapped in a string_view so that the characters are compared and not the pointers.
        EXPECT_EQ(clicksA, std::string_view(c.top) == "A" ? 1 : 0);
        EXPECT_EQ(clicksB, std::string_view(c.top) == "B" ? 1 : 0);
        // The next round makes new overlays named A and B with new counters. Leaving these open
        // would keep old modals in the stack, with callbacks pointing at counters that are gone.
        h.world().Destroy(&a.gameObject());
        h.world().Destroy(&b.gameObject());
        h.Step();
    }
}

TEST_F(OverlayTest, KeptAcrossSceneLoadsAndReachableFromScripts) {
    int clicks = 0;
    Overlay& overlay = MakeOverlay("Form", 0, true, &clicks);
    // The load happens while the overlay is still hidden, so its survival does not depend on being
    // open.
    ASSERT_TRUE(h.LoadScene(R"({"scene": "Next", "objects": [{"name": "Menu", "components": [
        {"type": "Canvas"}, {"type": "Image"}, {"type": "Button"}]}]})",
                            "Next"));
    h.Step();
    ASSERT_NE(h.Find("Form"), nullptr) << "a hidden overlay survives the load";
    overlay.Show();
    h.Step();
    EXPECT_FALSE(h.Play("click Menu")) << "the menu is behind the modal overlay";
    EXPECT_TRUE(h.log().ContainsPart("behind the overlay \"Form\""))
        << "the script's error says which overlay is in the way";
    h.log().Clear();
    // Two commands in one script, one per line: the click must reach the overlay's own button, and
    // the key must reach its back event.
    EXPECT_TRUE(h.Play("click FormButton\nkey Escape"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backs, "Form;");
    // The state dump shows the overlay and whether it is open.
    const Json dump = h.Dump();
    // Without this flag the checks inside the loop would pass silently if the dump had no such
    // object.
    bool found = false;
    for (const Json& o : dump["objects"])
        if (o["name"] == "Form") {
            found = true;
            // Still active after the Escape above, because this overlay's only back listener
            // records the press and does not hide it.
            EXPECT_EQ(o["active"], true);
            bool hasOverlay = false;
            for (const Json& c : o["components"])
                hasOverlay = hasOverlay || c["type"] == "Overlay";
            EXPECT_TRUE(hasOverlay);
        }
    EXPECT_TRUE(found);
}

TEST_F(OverlayTest, OverlayOffTheRootSaysSo) {
    SceneObject& parent = h.world().CreateObject("Holder");
    SceneObject& child = h.world().CreateObject("Nested", &parent);
    child.AddComponent<Overlay>();
    // The error comes as the component is added; no frame has run yet. Exactly one is expected.
    EXPECT_EQ(h.ErrorCount(), 1);
    EXPECT_TRUE(h.log().ContainsPart("not a root object"));
}

} // namespace
} // namespace engine
