// The desktop keys work the HUD controls through the controls' own button events: a key acts as
// a tap (press, release, click) on its control only while the control is shown and interactable,
// and Space held holds the fire control down.
#include "game/controls/desktop_controls.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/fire_mode_selector.h"
#include "tests/game/dispatcher_scene.h"
#include "tests/game/player_scene.h"

#include "engine/ui/overlay.h"
#include "engine/ui/overlay_builder.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::test {
namespace {

struct KeyCase {
    const char* key;
    const char* control;
};

const KeyCase kKeys[] = {{"Space", "FireButton"},
                         {"R", "ReloadButton"},
                         {"Q", "PreviousGunButton"},
                         {"E", "NextGunButton"},
                         {"M", "SingleSemiButton"}};

// The pad's buttons, bound to the same controls.
const KeyCase kPadKeys[] = {{"PadA", "FireButton"},
                            {"PadRightTrigger", "FireButton"},
                            {"PadX", "ReloadButton"},
                            {"PadLeftShoulder", "PreviousGunButton"},
                            {"PadRightShoulder", "NextGunButton"},
                            {"PadY", "SingleSemiButton"}};

class DesktopControlsTest : public DispatcherScene {
protected:
    DesktopControlsTest() {
        dispatcher->gameObject().AddComponent<DesktopControls>();
        GameStatus::SetCanvasScreen("HudPanel");
        // The HUD's gun controls, where the scene has them.
        for (const char* name : {"PreviousGunButton", "NextGunButton"})
            Control(name)->transform().SetParent(&hud->transform());
        for (const KeyCase& c : kKeys) {
            objects.push_back(Control(c.control));
            engine::Button* b = ButtonOf(c.control);
            const std::string name = c.control;
            b->onPointerDown.AddListener([this, name] { events += name + ":down "; });
            b->onPointerUp.AddListener([this, name] { events += name + ":up "; });
            b->onClick.AddListener([this, name] { events += name + ":click "; });
        }
        h().Step();
        h().log().Clear();
    }

    /// The control of `c`, shown or not (Find sees only shown objects).
    engine::SceneObject* Of(const KeyCase& c) {
        return objects[static_cast<std::size_t>(&c - kKeys)];
    }
    engine::Button* KeyButton(const KeyCase& c) { return Of(c)->GetComponent<engine::Button>(); }

    std::vector<engine::SceneObject*> objects;
    std::string events;
};

TEST_F(DesktopControlsTest, EachKeyTapsItsControl) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.key);
        Of(c)->SetActive(true);
        events.clear();
        ASSERT_TRUE(h().Key(c.key));
        const std::string n = c.control;
        EXPECT_EQ(events, n + ":down " + n + ":up " + n + ":click ");
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(DesktopControlsTest, EachPadButtonTapsItsControl) {
    for (const KeyCase& c : kPadKeys) {
        SCOPED_TRACE(c.key);
        for (const KeyCase& k : kKeys)
            if (std::string_view(k.control) == c.control)
                Of(k)->SetActive(true);
        events.clear();
        ASSERT_TRUE(h().Key(c.key));
        const std::string n = c.control;
        EXPECT_EQ(events, n + ":down " + n + ":up " + n + ":click ");
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// Two keys of one control (the keyboard's Space and a pad's A): the first down presses, the
// last up releases, so letting go of one never cuts the hold kept on the other.
TEST_F(DesktopControlsTest, TwoKeysOfOneControlHoldItOnce) {
    engine::Input& input = *h().input();
    const struct {
        const char* key;
        bool down;
        const char* events;
    } steps[] = {{"Space", true, "FireButton:down "},
                 {"PadA", true, ""},
                 {"Space", false, ""},
                 {"PadRightTrigger", true, ""},
                 {"PadA", false, ""},
                 {"PadRightTrigger", false, "FireButton:up FireButton:click "}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + (step.down ? " down" : " up"));
        events.clear();
        if (step.down)
            input.InjectKeyDown(step.key);
        else
            input.InjectKeyUp(step.key);
        h().Step();
        EXPECT_EQ(events, step.events);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(DesktopControlsTest, KeyOfAHiddenOrLockedControlDoesNothing) {
    for (bool hidden : {true, false}) {
        for (const KeyCase& c : kKeys) {
            SCOPED_TRACE(std::string(hidden ? "hidden " : "locked ") + c.key);
            Of(c)->SetActive(!hidden);
            KeyButton(c)->interactable = hidden;
            events.clear();
            ASSERT_TRUE(h().Key(c.key));
            EXPECT_EQ(events, "");
            Of(c)->SetActive(true);
            KeyButton(c)->interactable = true;
        }
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// A modal overlay (the consent form) takes the keys as it takes the taps; closed, they work.
TEST_F(DesktopControlsTest, KeysDoNothingBehindAModalOverlay) {
    engine::Overlay& form = engine::CreateOverlay(world(), "Form");
    for (const KeyCase& c : kKeys)
        Of(c)->SetActive(true);
    for (bool open : {true, false}) {
        if (open)
            form.Show();
        else
            form.Hide();
        h().Step();
        for (const KeyCase& c : kKeys) {
            SCOPED_TRACE(std::string(open ? "open " : "closed ") + c.key);
            events.clear();
            ASSERT_TRUE(h().Key(c.key));
            const std::string n = c.control;
            EXPECT_EQ(events, open ? "" : n + ":down " + n + ":up " + n + ":click ");
        }
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

// A press taken while shown is released even if the control was locked meanwhile (no click then),
// and a key that went down on a hidden control releases nothing when it is shown.
TEST_F(DesktopControlsTest, ReleaseFollowsTheTakenPressOnly) {
    engine::Input& input = *h().input();
    engine::SceneObject* reload = Of(kKeys[1]);
    engine::Button* reloadButton = KeyButton(kKeys[1]);
    input.InjectKeyDown("R");
    h().Step();
    reloadButton->interactable = false;
    input.InjectKeyUp("R");
    h().Step();
    EXPECT_EQ(events, "ReloadButton:down ReloadButton:up ");

    events.clear();
    reload->SetActive(false);
    input.InjectKeyDown("R");
    h().Step();
    reload->SetActive(true);
    reloadButton->interactable = true;
    input.InjectKeyUp("R");
    h().Step();
    EXPECT_EQ(events, "");
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The keys reach the dispatcher as a tap does: its press sequence starts with the click sound.
TEST_F(DesktopControlsTest, KeyRunsTheSceneBindings) {
    BindControlEvent(ButtonOf("SingleSemiButton")->onClick, dispatcher->gameObject(),
                     "DynamicButtonClick", "Click", engine::MethodArg::Text("SingleSemiButton"));
    click->Stop();
    ASSERT_TRUE(h().Key("M"));
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(h().ErrorCount(), 0);
}

class DesktopFireTest : public PlayerFixture {};

// Space (also the gamepad trigger) held fires semi-automatically through ButtonHandler's press
// and stops at its release, as holding the fire control does.
TEST_F(DesktopFireTest, SpaceHeldFiresSemiAutomatically) {
    Build({GunSpec{.semi = true, .semiRate = 0.2f}});
    handler->gameObject().AddComponent<DesktopControls>();
    BindControlEvent(fireControl->onPointerDown, handler->gameObject(), "ButtonHandler",
                     "OnPointerDown");
    BindControlEvent(fireControl->onPointerUp, handler->gameObject(), "ButtonHandler",
                     "OnPointerUp");
    FireModeSelector::SetMode(FireMode::Semi);
    h().Step();
    h().log().Clear();

    h().input()->InjectKeyDown("Space");
    h().Advance(1.5f);
    EXPECT_FALSE(fireControl->interactable) << "held: locked as under a finger";
    const int held = player().GetAmmo();
    EXPECT_LT(held, 13) << "more than one shot while held";
    h().input()->InjectKeyUp("Space");
    h().Step();
    EXPECT_TRUE(fireControl->interactable);
    const int released = player().GetAmmo();
    h().Advance(1.5f);
    EXPECT_EQ(player().GetAmmo(), released) << "released: no more shots";
    EXPECT_EQ(h().ErrorCount(), 0);
}

} // namespace
} // namespace game::test
