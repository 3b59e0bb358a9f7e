// Turning the stand "GunHolder": the rotate controls through the rack, and the joystick on the
// play screens (in the menus the arrows move the keys' focus).
#include "game/state/game_status.h"
#include "game/state/screen_list.h"
#include "game/weapons/rotator.h"
#include "tests/game/player_scene.h"

namespace game::test {
namespace {

class PlayerStandTest : public PlayerFixture {};

TEST_F(PlayerStandTest, TurnRateFromFlagsAndJoystick) {
    struct Case {
        const char* name;
        bool right;
        bool left;
        float axis;
        float degreesPerSecond;
        const char* screen = ScreenList::HUD;
    };
    const Case cases[] = {
        {"still", false, false, 0.0f, 0.0f},
        {"right", true, false, 0.0f, 100.0f},
        {"left", false, true, 0.0f, -100.0f},
        {"both: right wins", true, true, 0.0f, 100.0f},
        {"joystick half right", false, false, 0.5f, 25.0f},
        {"joystick full left", false, false, -1.0f, -50.0f},
        {"right and joystick left", true, false, -1.0f, 50.0f},
        {"joystick on the play backdrop", false, false, 1.0f, 50.0f, ScreenList::GAMEPLAY},
        {"joystick in the main menu", false, false, 1.0f, 0.0f, ScreenList::MAIN_MENU},
        {"joystick in a category", false, false, -1.0f, 0.0f, ScreenList::SELECT_WEAPON},
    };
    Build({GunSpec{}});
    h().SetDt(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatus::CurrentScreen = c.screen;
        stand->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (c.right)
            rack->OnPointerDownRotateRight();
        if (c.left)
            rack->OnPointerDownRotateLeft();
        h().Axis("Horizontal", c.axis);
        h().Step(3);
        EXPECT_NEAR(StandYaw(), c.degreesPerSecond * 0.3f, 1e-3f);
        rack->OnPointerUpRotateRight();
        rack->OnPointerUpRotateLeft();
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PlayerStandTest, TheTurnEndsWithTheGunItWasGivenTo) {
    Build({GunSpec{}, GunSpec{}});
    h().SetDt(0.1f);
    rack->OnPointerDownRotateRight(); // gun 0's flag
    rack->NextGun();
    rack->OnPointerUpRotateRight(); // clears gun 1's flag, which was not set
    h().Step(2);
    EXPECT_NEAR(StandYaw(), 0.0f, 1e-3f) << "gun 1 does not turn the stand";
    rack->PreviousGun();
    h().Step(2);
    EXPECT_NEAR(StandYaw(), 0.0f, 1e-3f) << "gun 0's turn ended when it was put away";
}

// A gun comes up facing where the stopped turntable left the stand, whatever the previous gun's
// rotate controls turned: by a weapon button's ShowGun, next and previous alike.
TEST_F(PlayerStandTest, EachGunStartsAtTheStandsStopPose) {
    struct Case {
        const char* name;
        bool faceRest;
        void (*change)(GunHandler&);
    };
    const Case cases[] = {
        {"show, facing rest", true, [](GunHandler& r) { r.ShowGun(1); }},
        {"next, facing rest", true, [](GunHandler& r) { r.NextGun(); }},
        {"previous, where it stopped", false, [](GunHandler& r) { r.PreviousGun(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild({GunSpec{}, GunSpec{}});
        rack->ShowGun(0); // the rack's index outlives the scene
        h().SetDt(0.1f);
        world().Find("ButtonHandler")->GetComponent<DynamicButtonClick>()->GunHolder = stand;
        auto& turntable = stand->AddComponent<Rotator>();
        turntable.faceRestWhenStopped = c.faceRest;
        h().Step(5); // the show turns it 20 degrees
        turntable.SetEnabled(false);
        const float stopYaw = StandYaw();
        EXPECT_NEAR(stopYaw, c.faceRest ? 0.0f : 20.0f, 1e-3f);
        rack->OnPointerDownRotateRight();
        h().Step(3);
        rack->OnPointerUpRotateRight();
        EXPECT_NEAR(StandYaw(), stopYaw + 30.0f, 1e-3f);
        c.change(*rack);
        EXPECT_NEAR(StandYaw(), stopYaw, 1e-3f) << "the new gun faces the board";
        h().Step(2);
        EXPECT_NEAR(StandYaw(), stopYaw, 1e-3f);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PlayerStandTest, MissingStandIsOneErrorLine) {
    Build({GunSpec{}});
    // The stand still exists but is inactive, which already counts as missing; five frames must
    // not repeat the error.
    stand->SetActive(false);
    h().Step(5);
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("GunHolder"));
}

} // namespace
} // namespace game::test
