// Bullet: a spawned bullet logs "Called" once, on its first frame.
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "game/weapons/bullet.h"
#include "game/weapons/position.h"
#include "tests/game/game_fixture.h"

#include <string>

namespace game::test {
namespace {

/// A bullet template: the Bullet component and a marker.
class BulletTemplate : public engine::ObjectTemplate {
public:
    const std::string& name() const override { return name_; }
    // Sets no pose here: the position and rotation reach the bullet through Instantiate's
    // arguments. The returned pointer is the root that Instantiate's caller receives.
    engine::SceneObject* Build(engine::World& world, engine::SceneObject* parent) const override {
        auto& bullet = world.CreateObject("Bullet", parent);
        bullet.AddComponent<Bullet>();
        bullet.AddComponent<Position>();
        return &bullet;
    }

private:
    std::string name_ = "Bullet";
};

using BulletTest = GameFixture;

TEST_F(BulletTest, LogsCalledOnceOnItsFirstFrame) {
    BulletTemplate recipe;
    engine::SceneObject* bullet =
        world().Instantiate(recipe, {1, 2, 3}, engine::EulerToQuat({0, 90, 0}));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(h().log().Count("Called"), 0) << "not before its first frame";
    h().Step();
    EXPECT_EQ(h().log().Count("Called"), 1);
    // The log is not cleared, so the counts add up: 1 from the first bullet plus 1 from this one.
    // The 30 frames stepped next would expose a bullet that logs on every frame, since the total
    // would then pass 2.
    world().Instantiate(recipe, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    h().Step(30);
    EXPECT_EQ(h().log().Count("Called"), 2) << "once per bullet";
    EXPECT_EQ(h().ErrorCount(), 0);
}

} // namespace
} // namespace game::test
