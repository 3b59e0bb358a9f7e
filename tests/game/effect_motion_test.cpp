// Per-frame effect behaviours: constant-velocity movement.
#include "engine/core/world.h"
#include "game/effects/qfx_move_this.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using EffectMotionTest = GameFixture;

TEST_F(EffectMotionTest, MoveThisMovesByVelocityTimesScaledFrameTime) {
    struct Case {
        const char* what;
        bool local;
        glm::vec3 speed;
        glm::vec3 euler;
        float dt;
        int frames;
        float timeScale;
        glm::vec3 expectedMove;
    };
    const Case cases[] = {
        {"world up whatever the rotation",
         false,
         {0, 1, 0},
         {0, 0, 90},
         0.125f,
         8,
         1.0f,
         {0, 1, 0}},
        {"own up when local", true, {0, 1, 0}, {0, 0, 90}, 0.125f, 8, 1.0f, {-1, 0, 0}},
        {"own forward when local", true, {0, 0, 2}, {0, 90, 0}, 0.5f, 2, 1.0f, {2, 0, 0}},
        {"long frames, same distance", false, {3, 0, -1}, {0, 0, 0}, 1.0f, 1, 1.0f, {3, 0, -1}},
        {"scaled time", false, {0, 4, 0}, {0, 0, 0}, 0.25f, 4, 0.5f, {0, 2, 0}},
        {"frozen time", true, {1, 1, 1}, {0, 0, 0}, 0.25f, 4, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        world().time().timeScale = c.timeScale;
        h().SetDt(c.dt);
        auto& smoke = Make("Smoke");
        smoke.transform().SetLocalPosition({5.0f, 0.0f, 0.0f});
        smoke.transform().SetLocalEulerAngles(c.euler);
        auto& move = smoke.AddComponent<QFX_moveThis>();
        move.local = c.local;
        move.translationSpeedX = c.speed.x;
        move.translationSpeedY = c.speed.y;
        move.translationSpeedZ = c.speed.z;
        h().Step(c.frames);
        EXPECT_TRUE(Near(smoke.transform().position(), glm::vec3(5, 0, 0) + c.expectedMove))
            << c.what;
        world().Destroy(&smoke);
    }
}

} // namespace
} // namespace game::test
