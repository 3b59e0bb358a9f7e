// The shipped effect and projectile templates, each spawned on its own in the gameplay scene's
// world: what it carries, how it moves, and that it is gone when its time is up.
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/effects/qfx_destroy_this_timed.h"
#include "game/weapons/arrow.h"
#include "game/weapons/bullet.h"
#include "game/weapons/shell.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

class GamePlayTemplatesTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        // A floor to land on, as the gameplay scene has.
        ASSERT_TRUE(h().LoadScene(R"({"scene": "Fixture", "objects": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]})"));
    }

    engine::SceneObject* Spawn(std::string_view name, glm::vec3 at = {0.0f, 1.0f, 0.0f}) {
        const engine::SceneTemplate* recipe = h().scenes()->templates().Find(name);
        EXPECT_NE(recipe, nullptr) << "no template " << name;
        if (!recipe)
            return nullptr;
        return world().Instantiate(*recipe, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // True while an object of that name is a root of the world.
    bool Alive(std::string_view name) {
        for (const auto& root : world().roots())
            if (root->name() == name)
                return true;
        return false;
    }
};

// Each template goes by itself: alive just before its lifetime ends, gone just after.
TEST_F(GamePlayTemplatesTest, EachEffectRemovesItselfWhenItsTimeIsUp) {
    struct Case {
        const char* name;
        float aliveAt;
        float goneAt;
    };
    const Case cases[] = {
        {"MuzzleFlash", 0.05f, 0.25f}, {"Bullet", 0.3f, 0.7f},      {"BulletHole", 7.0f, 8.5f},
        {"Casing", 2.0f, 3.0f},        {"ScreenCrack", 2.5f, 3.5f}, {"Bolt", 6.0f, 8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Spawn(c.name), nullptr);
        h().Advance(c.aliveAt);
        EXPECT_TRUE(Alive(c.name));
        h().Advance(c.goneAt - c.aliveAt);
        EXPECT_FALSE(Alive(c.name));
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(GamePlayTemplatesTest, BulletFliesAlongItsForwardAxis) {
    engine::SceneObject* bullet = Spawn("Bullet");
    ASSERT_NE(bullet, nullptr);
    ASSERT_NE(bullet->GetComponent<Bullet>(), nullptr);
    h().Advance(0.2f);
    const glm::vec3 p = bullet->transform().position();
    EXPECT_GT(p.z, 10.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    EXPECT_TRUE(h().log().Contains("Called"));
}

TEST_F(GamePlayTemplatesTest, CasingFallsToTheFloorAndClinks) {
    engine::SceneObject* casing = Spawn("Casing", {0.0f, 1.0f, 0.0f});
    ASSERT_NE(casing, nullptr);
    ASSERT_NE(casing->GetComponent<engine::Rigidbody>(), nullptr);
    auto* behaviour = casing->GetComponent<shell>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->shellsounds.size(), 3u);
    auto* source = casing->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    bool clinked = false;
    for (int i = 0; i < 90 && !clinked; ++i) {
        h().Step();
        clinked = source->isPlaying();
    }
    EXPECT_TRUE(clinked) << "no clink within 1.5 s of falling 1 m";
    EXPECT_LT(casing->transform().position().y, 0.2f);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(GamePlayTemplatesTest, BoltSticksIntoTheFloor) {
    // Pointing down: its +Z turned onto −Y.
    const engine::SceneTemplate* recipe = h().scenes()->templates().Find("Bolt");
    ASSERT_NE(recipe, nullptr);
    engine::SceneObject* bolt = world().Instantiate(
        *recipe, {0.0f, 1.0f, 0.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    ASSERT_NE(bolt, nullptr);
    auto* projectile = bolt->GetComponent<arrow>();
    ASSERT_NE(projectile, nullptr);
    h().Advance(1.0f);
    EXPECT_TRUE(projectile->stuck());
    EXPECT_LT(bolt->transform().position().y, 0.3f);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(GamePlayTemplatesTest, FlashAndCrackAreTransparentEffects) {
    for (const char* name : {"MuzzleFlash", "ScreenCrack"}) {
        SCOPED_TRACE(name);
        engine::SceneObject* effect = Spawn(name);
        ASSERT_NE(effect, nullptr);
        int effects = 0;
        for (const auto* r : world().FindObjectsOfType<engine::MeshRenderer>())
            effects += r->material().shader == engine::ShaderKind::Effect ? 1 : 0;
        EXPECT_GT(effects, 0);
        h().Advance(4.0f);
    }
}

} // namespace
} // namespace game::test
