// QFX_rocketExplosionOnContact: one explosion where the rocket lands, its body dropped at once
// and the rocket gone a second later.
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/effects/qfx_rocket_explosion_on_contact.h"
#include "tests/game/effect_test_util.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class RocketExplosionTest : public GameFixture {
protected:
    RocketExplosionTest() {
        h().SetDt(0.02f);
        auto& floor = Make("Floor");
        floor.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    }
    /// A flat 1 m box falling onto the floor (it lands on a face: several contact points).
    engine::SceneObject& Rocket(const engine::TemplateRef& explosion) {
        auto& o = Make("Rocket");
        o.transform().SetLocalPosition({1.0f, 0.6f, 2.0f});
        o.transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
        o.AddComponent<engine::BoxCollider>();
        o.AddComponent<engine::Rigidbody>();
        o.AddComponent<QFX_rocketExplosionOnContact>().createThis = explosion;
        return o;
    }
    /// Steps until the rocket's body is gone (its first contact); the frames taken, or -1.
    int StepUntilContact(engine::SceneObject& rocket) {
        for (int frame = 1; frame <= 100; ++frame) {
            h().Step();
            if (!rocket.GetComponent<engine::Rigidbody>())
                return frame;
        }
        return -1;
    }

    CodeTemplate boom{"Boom"};
};

TEST_F(RocketExplosionTest, ExplodesOnceAtItsPoseDropsItsBodyAndGoesOneSecondLater) {
    auto& rocket = Rocket(boom.Ref());
    engine::ObjectRef rocketRef(&rocket);
    ASSERT_GT(StepUntilContact(rocket), 0);
    ASSERT_EQ(boom.built.size(), 1u) << "one explosion for one contact, however many points";
    const engine::SceneObject* b = boom.built[0].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    // Spawned from inside the step, before the body's pose was written back; the pose is the
    // rocket's at that moment, and the rocket stands still from then on.
    EXPECT_TRUE(Near(b->transform().position(), rocket.transform().position(), 0.05f));
    EXPECT_TRUE(Near(b->transform().rotation(), rocket.transform().rotation(), 1e-3f));

    h().Advance(0.9f);
    ASSERT_TRUE(rocketRef) << "lingers for its second";
    EXPECT_EQ(boom.built.size(), 1u) << "a resting rocket explodes no more";
    h().Advance(0.15f);
    EXPECT_FALSE(rocketRef);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(RocketExplosionTest, WithoutATemplateStillDropsTheBodyAndGoesLoggingOnce) {
    auto& rocket = Rocket(engine::TemplateRef{nullptr, "Kaboom"});
    engine::ObjectRef rocketRef(&rocket);
    ASSERT_GT(StepUntilContact(rocket), 0);
    h().Advance(1.1f);
    EXPECT_FALSE(rocketRef);
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("\"Kaboom\""));
}

} // namespace
} // namespace game::test
