// Soft particles and varied decals: a smoke puff faces the camera wherever it is and keeps its
// own turn about the line of sight, grows with scaled time, and a decal's size varies within its
// range, one draw from the shared generator.
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/effects/random_scale.h"
#include "game/effects/smoke_puff.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

#include <glm/glm.hpp>

namespace game::test {
namespace {

using EffectParticleTest = GameFixture;

TEST_F(EffectParticleTest, SmokePuffFacesTheCameraWhereverItGoes) {
    auto& camera = Make("Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({0.0f, 1.0f, -5.0f});
    auto& puff = Make("Puff");
    puff.transform().SetLocalPosition({1.0f, 0.5f, 2.0f});
    auto& smoke = puff.AddComponent<SmokePuff>();
    smoke.rollRange = 0.0f;
    const glm::vec3 places[] = {{0, 1, -5}, {6, 2, 2}, {-3, 8, 0}, {1, 0.5f, 9}};
    for (const glm::vec3& at : places) {
        camera.transform().SetLocalPosition(at);
        h().Step();
        const glm::vec3 toCamera = glm::normalize(at - puff.transform().position());
        // The card's plane (its z axis) points along the line of sight; with no roll its own
        // up stays in the plane of the world's up and that line.
        EXPECT_GT(glm::dot(puff.transform().forward(), toCamera), 0.999f);
        const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), toCamera);
        EXPECT_NEAR(glm::dot(puff.transform().up(), glm::normalize(side)), 0.0f, 1e-3f);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(EffectParticleTest, SmokePuffKeepsItsOwnTurnAboutTheLineOfSight) {
    auto& camera = Make("Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({0.0f, 0.0f, -5.0f});
    world().random().Seed(4);
    engine::Random expected;
    expected.Seed(4);
    const float roll = expected.Range(-90.0f, 90.0f);
    auto& puff = Make("Puff");
    puff.AddComponent<SmokePuff>().rollRange = 90.0f;
    h().Step(3);
    // Seen from the camera the card's up is turned by its roll from the world's up.
    EXPECT_GT(glm::dot(puff.transform().forward(), glm::vec3(0, 0, -1)), 0.999f);
    const float turned = glm::degrees(std::acos(glm::clamp(puff.transform().up().y, -1.0f, 1.0f)));
    EXPECT_NEAR(turned, std::abs(roll), 0.1f);
}

TEST_F(EffectParticleTest, SmokePuffGrowsWithScaledTimeAndStandsWithoutACamera) {
    struct Case {
        const char* what;
        float growth, timeScale, dt;
        int frames;
        float factor; // of the starting scale
    };
    const Case cases[] = {
        {"one second at 1.5", 1.5f, 1.0f, 0.25f, 4, 2.5f},
        {"half speed", 2.0f, 0.5f, 0.25f, 4, 2.0f},
        {"frozen", 2.0f, 0.0f, 0.25f, 4, 1.0f},
        {"a negative growth counts as none", -1.0f, 1.0f, 0.25f, 4, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().time().timeScale = c.timeScale;
        h().SetDt(c.dt);
        auto& puff = Make("Puff");
        puff.transform().SetLocalScale({0.1f, 0.2f, 1.0f});
        puff.transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        puff.AddComponent<SmokePuff>().growth = c.growth;
        h().Step(); // its first frame: Start, then the first growth
        const glm::vec3 first = puff.transform().localScale();
        h().Step(c.frames);
        EXPECT_TRUE(Near(puff.transform().localScale(),
                         first + (glm::vec3(0.1f, 0.2f, 1.0f) * (c.factor - 1.0f))));
        // No camera anywhere: nothing is drawn, so it keeps its turn and says nothing.
        EXPECT_TRUE(Near(puff.transform().eulerAngles(), glm::vec3(0.0f, 30.0f, 0.0f)));
        world().Destroy(&puff);
        h().Step();
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(EffectParticleTest, RandomScaleStaysInItsRangeWithOneDraw) {
    struct Case {
        const char* what;
        float minScale, maxScale;
        float low, high; // the factor expected
        bool draws;
    };
    const Case cases[] = {
        {"a range", 0.85f, 1.15f, 0.85f, 1.15f, true},
        {"ends swapped", 1.2f, 0.8f, 0.8f, 1.2f, true},
        {"one size: no draw", 1.1f, 1.1f, 1.1f, 1.1f, false},
        {"nothing at or below zero", -2.0f, -1.0f, 0.01f, 0.01f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            world().random().Seed(seed);
            engine::Random untouched;
            untouched.Seed(seed);
            auto& hole = Make("Hole");
            hole.transform().SetLocalScale({2.0f, 1.0f, 2.0f});
            auto& scale = hole.AddComponent<RandomScale>();
            scale.minScale = c.minScale;
            scale.maxScale = c.maxScale;
            h().Step();
            const glm::vec3 s = hole.transform().localScale();
            const float k = s.y;
            EXPECT_GE(k, c.low - 1e-6f);
            EXPECT_LE(k, c.high + 1e-6f);
            EXPECT_TRUE(Near(s, glm::vec3(2.0f * k, k, 2.0f * k))) << "uniformly";
            EXPECT_EQ(world().random().Value() != untouched.Value(), c.draws);
            world().Destroy(&hole);
            h().Step();
        }
    }
}

} // namespace
} // namespace game::test
