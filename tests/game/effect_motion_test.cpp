// Per-frame effect behaviours: constant-velocity movement and the tint fade.
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/qfx_material_alpha_fader.h"
#include "game/effects/qfx_move_this.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using EffectMotionTest = GameFixture;

// Compares the total displacement with speed times scaled time, once per case, in world axes or
// the object's own.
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
    // Own up after a 90 degree turn about z is (-1, 0, 0), so eight frames of 0.125 s at speed 1
    // give one unit that way. In the scaled case, 4 × 0.25 s × 0.5 is 0.5 s, and speed 4 gives 2.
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
        // The scale belongs to the world and outlasts the object, so each case has to set it
        // again.
        world().time().timeScale = c.timeScale;
        h().SetDt(c.dt);
        auto& smoke = Make("Smoke");
        // Starting away from the origin shows that the movement is added to the position rather
        // than replacing it.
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

// Checks one continuous fade at several moments. Frames of 1/16 s take exactly 1/64 off the alpha,
// so the sums carry no rounding and zero is met precisely after 32 frames.
TEST_F(EffectMotionTest, AlphaFaderReachesZeroOnTimeAndKeepsFallingOnItsOwnMaterial) {
    struct Case {
        float seconds;
        float alpha;
    };
    // fadeSpeed 0.25 from 0.5: zero after 2 s, and below it after that (no clamp).
    const Case cases[] = {{0.0f, 0.5f}, {1.0f, 0.25f}, {2.0f, 0.0f}, {3.0f, -0.25f}};
    h().SetDt(0.0625f);
    auto& fading = Make("Smoke");
    auto& renderer = fading.AddComponent<engine::MeshRenderer>();
    auto& fader = fading.AddComponent<QFX_materialAlphaFader>();
    fader.fadeSpeed = 0.25f;
    // The alpha of 0.9 must not appear in the result: red, green and blue come from myColor, while
    // the opacity comes from beginTintAlpha.
    fader.myColor = engine::Color{0.2f, 0.4f, 0.6f, 0.9f};
    auto& other = Make("OtherSmoke");
    auto& otherRenderer = other.AddComponent<engine::MeshRenderer>();
    // A second renderer with a known tint, there to reveal a fade that writes to a shared
    // material.
    otherRenderer.material().SetColor(engine::Material::kTintColor, {1, 1, 1, 1});
    float elapsed = 0.0f;
    for (const Case& c : cases) {
        // The case times are absolute, so the fade is advanced by the difference to the previous
        // one.
        h().Advance(c.seconds - elapsed);
        elapsed = c.seconds;
        // No time has passed yet, so there is no faded tint to check.
        if (c.seconds == 0.0f)
            continue;
        const engine::Color tint = renderer.material().GetColor(engine::Material::kTintColor);
        EXPECT_FLOAT_EQ(tint.a, c.alpha) << "after " << c.seconds << " s";
        // Despite its name, the field holds the running opacity and falls along with the tint.
        EXPECT_FLOAT_EQ(fader.beginTintAlpha, c.alpha);
        EXPECT_FLOAT_EQ(tint.r, 0.2f);
        EXPECT_FLOAT_EQ(tint.g, 0.4f);
        EXPECT_FLOAT_EQ(tint.b, 0.6f);
    }
    EXPECT_EQ(otherRenderer.material().GetColor(engine::Material::kTintColor),
              (engine::Color{1, 1, 1, 1}))
        << "each renderer fades on its own";
}

// Five frames and one error: the missing renderer is not reported again on each update.
TEST_F(EffectMotionTest, AlphaFaderWithoutARendererLogsOnce) {
    auto& fader = Make("Bare").AddComponent<QFX_materialAlphaFader>();
    fader.fadeSpeed = 1.0f;
    h().Step(5);
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("no MeshRenderer"));
}

} // namespace
} // namespace game::test
