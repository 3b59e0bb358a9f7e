// GamePlay's approach: the object picked last moves to Constant::WeaponPlayPosition at 112 units
// per second of frame time, lands exactly on it, is held there, and is let go when destroyed.
#include "engine/core/world.h"
#include "game/state/constant.h"
#include "game/weapons/game_play.h"
#include "tests/game/game_fixture.h"

#include <string>

namespace game::test {
namespace {

// Moves a picked gun towards the play position frame by frame and checks its path, its landing and
// when it is let go. The fixture supplies a stage and a gun; a test places the gun, assigns it to
// the stage's selectedWeapon and steps the harness. With the fixed frame time, distances convert
// directly into frame counts.
class ApproachTest : public GameFixture {
protected:
    ApproachTest() {
        stage = &Make("Stage").AddComponent<GamePlay>();
        gun = &Make("Gun");
        h().SetDt(0.02f); // 2.24 units a frame
    }
    glm::vec3 Target() const { return Constant::WeaponPlayPosition; }

    GamePlay* stage = nullptr;
    engine::SceneObject* gun = nullptr;
};

struct RunCase {
    const char* name;
    // Must not be zero, because the test normalizes it to get the direction of travel.
    glm::vec3 offset; // start, from the play position
    // Zero skips this check, since frames are counted from 1.
    int framesBefore; // frames after which it must still be on its way
    int framesToLand; // frames after which it must rest exactly on the play position
};

class ApproachRunTest : public ApproachTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ApproachRunTest, ArrivesAtItsSpeedAndLandsExactlyWithoutOvershoot) {
    const RunCase& c = GetParam();
    const glm::vec3 start = Target() + c.offset;
    gun->transform().SetPosition(start);
    // A rotation other than identity, so that resetting it would show up.
    gun->transform().SetLocalEulerAngles({10, 20, 30});
    const glm::quat rotation = gun->transform().rotation();
    stage->selectedWeapon = gun;
    // Points from the start to the target. The remaining way has a negative dot product with it
    // once the gun has passed the target.
    const glm::vec3 dir0 = -glm::normalize(c.offset);
    float last = glm::length(c.offset);
    for (int frame = 1; frame <= c.framesToLand; ++frame) {
        h().Step();
        const glm::vec3 p = gun->transform().position();
        const float left = glm::length(Target() - p);
        EXPECT_LE(left, last + 1e-4f) << "frame " << frame;
        EXPECT_GE(glm::dot(Target() - p, dir0), -1e-4f) << "overshot at frame " << frame;
        // The last two frames are left out because the landing step may be shorter or already
        // done. Diagonal starts 50 units away: 22 full steps cover 49.28, and frame 23 covers the
        // last 0.72.
        if (frame < c.framesToLand - 1) {
            EXPECT_NEAR(last - left, 112.0f * 0.02f, 1e-3f) << "frame " << frame;
        }
        if (frame == c.framesBefore) {
            EXPECT_GT(left, 0.0f) << "arrived too early";
        }
        last = left;
    }
    // Compared exactly, so coming to rest merely close to the target fails.
    EXPECT_EQ(gun->transform().position(), Target());
    EXPECT_EQ(gun->transform().rotation(), rotation) << "only the position changes";
    h().Step(10);
    EXPECT_EQ(gun->transform().position(), Target()) << "held there";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ApproachRunTest,
    // 224 units take 2 s of frame time (100 frames); one frame of slack for rounding.
    ::testing::Values(RunCase{"TwoSecondsFor224Units", {224, 0, 0}, 99, 101},
                      RunCase{"Diagonal", {-30, 40, 0}, 22, 23},
                      RunCase{"WithinOneStep", {0, 0, 1.5f}, 0, 1},
                      RunCase{"ExactlyOneStep", {0, 0, 2.24f}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApproachTest, FrozenFrameTimeLeavesItWhereItIs) {
    const glm::vec3 start = Target() + glm::vec3(5, 0, 0);
    gun->transform().SetPosition(start);
    stage->selectedWeapon = gun;
    world().time().timeScale = 0.0f;
    // At normal speed ten frames would cover 22.4 units, far more than the 5 that separate it from
    // the target.
    h().Step(10);
    EXPECT_EQ(gun->transform().position(), start);
}

TEST_F(ApproachTest, HeldOnThePlayPositionUntilAnotherPick) {
    gun->transform().SetPosition(Target());
    stage->selectedWeapon = gun;
    h().Step();
    // One unit is less than a 2.24 step, so a single frame must bring it back.
    gun->transform().SetPosition(Target() + glm::vec3(1, 0, 0)); // knocked off
    h().Step();
    EXPECT_EQ(gun->transform().position(), Target());

    auto& other = Make("OtherGun");
    other.transform().SetPosition(Target() + glm::vec3(0, 50, 0));
    stage->selectedWeapon = &other;
    // Moved after the new pick: a stage still holding the old gun would pull it back.
    gun->transform().SetPosition(Target() + glm::vec3(1, 0, 0));
    h().Step(5);
    EXPECT_EQ(gun->transform().position(), Target() + glm::vec3(1, 0, 0)) << "let go";
    EXPECT_LT(other.transform().position().y, Target().y + 50.0f);
}

TEST_F(ApproachTest, StopsWhenThePickedObjectIsDestroyed) {
    gun->transform().SetPosition(Target() + glm::vec3(100, 0, 0));
    stage->selectedWeapon = gun;
    // Three frames cover 6.72 of the 100 units, so the gun is destroyed in mid-approach.
    h().Step(3);
    world().Destroy(gun);
    h().Step();
    // The stage's reference must read as empty once its object is gone.
    EXPECT_FALSE(stage->selectedWeapon);
    h().Step(10);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ApproachTest, ChildMovesToThePlayPositionInWorldSpace) {
    auto& holder = Make("GunHolder");
    // The parent is shifted, turned and scaled, so writing the target as a local position would
    // put the gun elsewhere.
    holder.transform().SetLocalPosition({10, 0, 0});
    holder.transform().SetLocalEulerAngles({0, 90, 0});
    holder.transform().SetLocalScale({2, 2, 2});
    gun->SetParent(&holder, false);
    gun->transform().SetLocalPosition({1, 1, 1});
    stage->selectedWeapon = gun;
    // Enough frames for up to 448 units of travel.
    h().Step(200);
    const glm::vec3 p = gun->transform().position();
    // A tolerance is used here because going through the parent's transform can round the
    // position.
    EXPECT_NEAR(glm::length(p - Target()), 0.0f, 1e-4f);
}

} // namespace
} // namespace game::test
