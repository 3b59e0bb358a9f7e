// arrow: flies on its own push, sticks into the first thing it hits (parented there, body
// dropped), pushes a movable target along its flight and sends "Damage" up the target's chain
// exactly once.
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"
#include "game/weapons/arrow.h"
#include "tests/game/game_fixture.h"

#include <string>
#include <vector>

namespace game::test {
namespace {

/// Takes "Damage" and keeps every value it got.
class DamageTaker : public engine::Behaviour {
public:
    std::vector<float> got;
    void Damage(float amount) { got.push_back(amount); }
    static void Register(engine::TypeRegistry& r) {
        r.Component<DamageTaker>("ArrowTestDamageTaker").Method("Damage", &DamageTaker::Damage);
    }
};

class ArrowTest : public GameFixture {
protected:
    static void SetUpTestSuite() {
        engine::TypeRegistry& r = engine::TypeRegistry::Instance();
        if (r.BeginModule("tests.projectile_arrow"))
            DamageTaker::Register(r);
    }

    /// A bolt at `position` pointing along world +Z, without gravity so its flight is straight.
    engine::SceneObject& Bolt(const glm::vec3& position) {
        auto& bolt = Make("Bolt");
        bolt.transform().SetLocalPosition(position);
        auto& body = bolt.AddComponent<engine::Rigidbody>();
        body.SetMass(0.1f);
        body.SetUseGravity(false);
        bolt.AddComponent<engine::BoxCollider>().SetSize({0.05f, 0.05f, 0.4f});
        bolt.AddComponent<arrow>();
        return bolt;
    }
    /// A target box under a "Rack" parent that takes "Damage" (so the message must go upward).
    engine::SceneObject& Target(bool movable, float z) {
        auto& rack = Make("Rack");
        rack.transform().SetLocalPosition({0.0f, 0.0f, z});
        rackTaker = &rack.AddComponent<DamageTaker>();
        auto& target = Make("Target", &rack);
        target.AddComponent<engine::BoxCollider>().SetSize({2.0f, 2.0f, 0.5f});
        if (movable) {
            auto& body = target.AddComponent<engine::Rigidbody>();
            body.SetMass(1.0f);
            body.SetUseGravity(false);
        }
        targetTaker = &target.AddComponent<DamageTaker>();
        return target;
    }
    /// Steps until the bolt has stuck or `frames` have run.
    void RunUntilStuck(arrow& a, int frames = 240) {
        for (int i = 0; i < frames && !a.stuck(); ++i)
            h().Step();
    }

    DamageTaker* rackTaker = nullptr;
    DamageTaker* targetTaker = nullptr;
};

TEST_F(ArrowTest, FliesAlongItsOwnForwardWhileItHasABody) {
    auto& bolt = Bolt({0, 1, 0});
    bolt.transform().SetLocalEulerAngles({0, 90, 0}); // now flying along world +X
    h().Step(30);
    const glm::vec3 p = bolt.transform().position();
    EXPECT_GT(p.x, 1.0f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    const glm::vec3 v = bolt.GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0.0f);
    // Continuous force each frame: it keeps gaining speed.
    const float before = v.x;
    h().Step(10);
    EXPECT_GT(bolt.GetComponent<engine::Rigidbody>()->velocity().x, before);
}

struct StickCase {
    const char* name;
    bool movable;
};

class ArrowStickTest : public ArrowTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(ArrowStickTest, SticksAtTheContactSendsDamageOnceAndDropsItsBody) {
    auto& target = Target(GetParam().movable, 6.0f);
    auto& bolt = Bolt({0, 0, 0});
    auto& a = *bolt.GetComponent<arrow>();
    RunUntilStuck(a);
    ASSERT_TRUE(a.stuck()) << "the bolt never reached the target";

    EXPECT_EQ(bolt.parent(), &target);
    // Stuck where it met the target's near face (z = 6 - 0.25), give or take one step's travel.
    EXPECT_NEAR(bolt.transform().position().z, 5.75f, 0.3f);
    EXPECT_NEAR(bolt.transform().position().x, 0.0f, 0.03f); // a corner of the bolt
    ASSERT_EQ(targetTaker->got.size(), 1u);
    EXPECT_FLOAT_EQ(targetTaker->got[0], 50.0f);
    ASSERT_EQ(rackTaker->got.size(), 1u) << "the message goes up to the target's ancestors";

    h().Step(); // the body goes at the end of the impact's frame
    EXPECT_EQ(bolt.GetComponent<engine::Rigidbody>(), nullptr);

    if (GetParam().movable) {
        auto* body = target.GetComponent<engine::Rigidbody>();
        h().Step(5);
        EXPECT_GT(body->velocity().z, 0.1f) << "pushed along the flight";
    }
    // Stuck for good: it rides along with the target and never deals damage again.
    const glm::vec3 local = bolt.transform().localPosition();
    const glm::vec3 before = bolt.transform().position();
    target.transform().SetPosition(target.transform().position() + glm::vec3(3, 0, 0));
    if (!GetParam().movable) {
        EXPECT_NEAR(bolt.transform().position().x - before.x, 3.0f, 1e-4f);
    }
    h().Step(30);
    EXPECT_NEAR(glm::length(bolt.transform().localPosition() - local), 0.0f, 1e-4f);
    EXPECT_EQ(targetTaker->got.size(), 1u);
    EXPECT_EQ(rackTaker->got.size(), 1u);
    EXPECT_EQ(h().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, ArrowStickTest,
                         ::testing::Values(StickCase{"Static", false}, StickCase{"Movable", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrowTest, MovableTargetIsPushedAtTheContactPoint) {
    // Hit off-centre: a force at a point also turns the body.
    auto& target = Target(true, 6.0f);
    auto& bolt = Bolt({0.8f, 0, 0});
    auto& a = *bolt.GetComponent<arrow>();
    RunUntilStuck(a);
    ASSERT_TRUE(a.stuck());
    h().Step(3);
    const glm::vec3 spin = target.GetComponent<engine::Rigidbody>()->angularVelocity();
    EXPECT_GT(glm::length(spin), 1e-3f);
}

TEST_F(ArrowTest, DamageTakesTheArrowsValue) {
    Target(false, 4.0f);
    auto& bolt = Bolt({0, 0, 0});
    auto& a = *bolt.GetComponent<arrow>();
    a.damage = 7.5f;
    RunUntilStuck(a);
    ASSERT_EQ(targetTaker->got.size(), 1u);
    EXPECT_FLOAT_EQ(targetTaker->got[0], 7.5f);
}

TEST_F(ArrowTest, CollisionWithoutContactsLeavesItFlying) {
    auto& bolt = Bolt({0, 0, 0});
    auto& a = *bolt.GetComponent<arrow>();
    h().Step();
    a.OnCollisionEnter(engine::Collision{});
    h().Step();
    EXPECT_FALSE(a.stuck());
    EXPECT_EQ(bolt.parent(), nullptr);
    EXPECT_NE(bolt.GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(ArrowTest, TargetWithoutReceiversIsFine) {
    auto& wall = Make("Wall");
    wall.transform().SetLocalPosition({0, 0, 3});
    wall.AddComponent<engine::BoxCollider>().SetSize({2, 2, 0.2f});
    auto& bolt = Bolt({0, 0, 0});
    auto& a = *bolt.GetComponent<arrow>();
    RunUntilStuck(a);
    ASSERT_TRUE(a.stuck());
    EXPECT_EQ(bolt.parent(), &wall);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ArrowTest, ArrowWithoutBodyDoesNothing) {
    auto& bolt = Make("Bolt");
    bolt.AddComponent<arrow>();
    h().Step(10);
    EXPECT_EQ(bolt.transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(h().ErrorCount(), 0);
}

} // namespace
} // namespace game::test
