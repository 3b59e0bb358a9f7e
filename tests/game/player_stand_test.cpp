// Turning the stand "GunHolder": the rotate controls through the rack, and the joystick.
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
    };
    const Case cases[] = {
        {"still", false, false, 0.0f, 0.0f},
        {"right", true, false, 0.0f, 100.0f},
        {"left", false, true, 0.0f, -100.0f},
        {"both: right wins", true, true, 0.0f, 100.0f},
        {"joystick half right", false, false, 0.5f, 25.0f},
        {"joystick full left", false, false, -1.0f, -50.0f},
        {"right and joystick left", true, false, -1.0f, 50.0f},
    };
    Build({GunSpec{}});
    h().SetDt(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stand starts each case unturned, so the yaw read below is this case's turn alone.
        stand->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (c.right)
            rack->OnPointerDownRotateRight();
        if (c.left)
            rack->OnPointerDownRotateLeft();
        h().Axis("Horizontal", c.axis);
        h().Step(3);
        // Three frames of 0.1 s make 0.3 s. Joystick and flags add up: right at 100 with the stick
        // full left at -50 gives 50 degrees per second, so 15 degrees.
        EXPECT_NEAR(StandYaw(), c.degreesPerSecond * 0.3f, 1e-3f);
        // Both are released whatever was pressed, since a flag left set would turn the stand in
        // the next case.
        rack->OnPointerUpRotateRight();
        rack->OnPointerUpRotateLeft();
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PlayerStandTest, FlagBelongsToTheGunShownAtPress) {
    Build({GunSpec{}, GunSpec{}});
    h().SetDt(0.1f);
    rack->OnPointerDownRotateRight(); // gun 0's flag
    rack->NextGun();
    rack->OnPointerUpRotateRight(); // clears gun 1's flag, which was not set
    h().Step(2);
    EXPECT_NEAR(StandYaw(), 0.0f, 1e-3f) << "gun 1 does not turn the stand";
    rack->PreviousGun();
    // Two frames of 0.1 s at 100 degrees per second give the 20 degrees, counted from the zero gun
    // 1 left.
    h().Step(2);
    EXPECT_NEAR(StandYaw(), 20.0f, 1e-3f) << "gun 0 still holds its flag";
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
