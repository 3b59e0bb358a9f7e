// The shipped effect and projectile templates, each spawned on its own in the gameplay scene's
// world: what it carries, how it moves, and that it is gone when its time is up.
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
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
#include <vector>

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

    engine::SceneObject* Spawn(std::string_view name, glm::vec3 at = {0.0f, 1.0f, 0.0f},
                               glm::quat turn = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        const engine::SceneTemplate* recipe = h().scenes()->templates().Find(name);
        EXPECT_NE(recipe, nullptr) << "no template " << name;
        if (!recipe)
            return nullptr;
        return world().Instantiate(*recipe, at, turn);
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
        {"MuzzleFlash_Rifle", 1.3f, 1.5f},
        {"MuzzleFlash_Minigun", 1.1f, 1.3f},
        {"MuzzleFlash_Suppressed", 0.9f, 1.1f},
        {"NoFlash", 0.0f, 0.02f},
        {"Bullet", 0.3f, 0.7f},
        {"BulletHole", 7.0f, 8.5f},
        {"NoHole", 0.0f, 0.02f},
        {"Casing", 2.0f, 3.0f},
        {"ScreenCrack", 2.5f, 3.5f},
        {"Bolt", 6.0f, 8.5f},
        {"GrenadeExplosion", 7.5f, 8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Spawn(c.name), nullptr);
        if (c.aliveAt > 0.0f) { // 0: gone at the end of its first frame
            h().Advance(c.aliveAt);
            EXPECT_TRUE(Alive(c.name));
        }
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

// Casings ejected in one place pass through one another (a pile costs one contact per casing,
// not one per pair) and each still clinks on the floor.
TEST_F(GamePlayTemplatesTest, CasingsPassThroughEachOtherAndEachClinksOnTheFloor) {
    class Contacts : public engine::Behaviour {
    public:
        void OnCollisionEnter(const engine::Collision& c) override {
            ++(c.gameObject().name() == "Casing" ? withCasings : withOthers);
        }
        int withCasings = 0, withOthers = 0;
    };
    struct Spawned {
        Contacts* contacts;
        engine::AudioSource* source;
        bool clinked = false;
    };
    std::vector<Spawned> casings;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject* casing = Spawn("Casing", {0.0f, 0.3f, 0.0f});
        ASSERT_NE(casing, nullptr);
        casings.push_back(
            {&casing->AddComponent<Contacts>(), casing->GetComponent<engine::AudioSource>()});
        ASSERT_NE(casings.back().source, nullptr);
    }
    for (int frame = 0; frame < 90; ++frame) {
        h().Step();
        for (Spawned& s : casings)
            s.clinked = s.clinked || s.source->isPlaying();
    }
    for (const Spawned& s : casings) {
        EXPECT_EQ(s.contacts->withCasings, 0);
        EXPECT_GE(s.contacts->withOthers, 1) << "landed on the floor";
        EXPECT_TRUE(s.clinked);
    }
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

// Each flash class: its fire is additive and short, its smoke blended and slow; the suppressed
// puff has no fire, the crossbow's effect nothing at all.
TEST_F(GamePlayTemplatesTest, FlashesByClass) {
    struct Case {
        const char* name;
        float fireSeconds; // the longest-lived additive part; 0: none
        bool smoke;
    };
    const Case cases[] = {
        {"MuzzleFlash_Pistol", 0.05f, true},
        {"MuzzleFlash_Rifle", 0.06f, true},
        {"MuzzleFlash_Shotgun", 0.07f, true},
        {"MuzzleFlash_Minigun", 0.035f, true},
        {"MuzzleFlash_Launcher", 0.05f, true},
        {"MuzzleFlash_Suppressed", 0.0f, true},
        {"NoFlash", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* effect = Spawn(c.name);
        ASSERT_NE(effect, nullptr);
        std::vector<engine::MeshRenderer*> parts;
        effect->GetComponentsInChildren<engine::MeshRenderer>(parts);
        int fire = 0, smoke = 0;
        for (const auto* r : parts) {
            fire += r->material().shader == engine::ShaderKind::Additive;
            smoke += r->material().shader == engine::ShaderKind::Effect;
        }
        EXPECT_EQ(fire > 0, c.fireSeconds > 0.0f);
        EXPECT_EQ(smoke > 0, c.smoke);
        // The fire is gone within its time, under the minigun's 50 ms between shots for its own;
        // the smoke outlives it.
        h().Advance(c.fireSeconds + 0.02f);
        parts.clear();
        // Looked up again: an effect with nothing left to show is gone (and freed) by now.
        if (engine::SceneObject* still = world().Find(c.name))
            still->GetComponentsInChildren<engine::MeshRenderer>(parts);
        for (const auto* r : parts)
            EXPECT_NE(r->material().shader, engine::ShaderKind::Additive) << r->gameObject().name();
        EXPECT_EQ(!parts.empty(), c.smoke);
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(GamePlayTemplatesTest, CrackIsATransparentEffect) {
    engine::SceneObject* effect = Spawn("ScreenCrack");
    ASSERT_NE(effect, nullptr);
    int effects = 0;
    for (const auto* r : world().FindObjectsOfType<engine::MeshRenderer>())
        effects += r->material().shader == engine::ShaderKind::Effect ? 1 : 0;
    EXPECT_GT(effects, 0);
}

// The launcher's grenade flies, falls a little, bursts on the board it meets and leaves a scorch
// (not a hole) lying on the board's face.
TEST_F(GamePlayTemplatesTest, GrenadeBurstsOnContactAndScorchesTheBoard) {
    auto& board = world().CreateObject("Board");
    board.transform().SetPosition({0.0f, 1.0f, 6.0f});
    board.AddComponent<engine::BoxCollider>().SetSize({3.0f, 3.0f, 0.1f});
    h().Step();
    engine::SceneObject* grenade = Spawn("Grenade", {0.0f, 1.0f, 0.0f});
    ASSERT_NE(grenade, nullptr);
    h().Advance(0.05f);
    const glm::vec3 early = grenade->transform().position();
    EXPECT_GT(early.z, 1.0f) << "it is thrown forward at tens of m/s";
    EXPECT_EQ(world().Find("GrenadeExplosion"), nullptr);
    h().Advance(0.4f);
    engine::SceneObject* boom = world().Find("GrenadeExplosion");
    ASSERT_NE(boom, nullptr) << "no burst on the board";
    EXPECT_NEAR(boom->transform().position().z, 6.0f - 0.05f - 0.02f, 0.1f);
    EXPECT_LT(boom->transform().position().y, 1.0f) << "it fell as it flew";
    EXPECT_TRUE(boom->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(grenade->GetComponent<engine::Rigidbody>(), nullptr);
    engine::Transform* scorch = boom->transform().FindChild("Scorch");
    ASSERT_NE(scorch, nullptr);
    // On the board's face, facing back along the line of fire.
    EXPECT_NEAR(scorch->position().z, 5.95f, 0.03f);
    EXPECT_NEAR(glm::dot(scorch->forward(), glm::vec3(0, 0, 1)), 1.0f, 0.02f);
    h().Advance(1.0f);
    EXPECT_EQ(world().Find("Grenade"), nullptr);
    EXPECT_NE(world().Find("GrenadeExplosion"), nullptr) << "the scorch stays";
    EXPECT_EQ(h().ErrorCount(), 0);
}

// Fired down at the floor, the grenade's scorch lies flat on the floor (not upright across the
// line of fire), just above it.
TEST_F(GamePlayTemplatesTest, GrenadeScorchLiesFlatOnTheFloor) {
    auto& floor = world().CreateObject("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
    h().Step();
    const glm::quat down = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
    ASSERT_NE(Spawn("Grenade", {0.0f, 1.0f, 0.0f}, down), nullptr);
    h().Advance(0.3f);
    engine::SceneObject* boom = world().Find("GrenadeExplosion");
    ASSERT_NE(boom, nullptr) << "no burst on the floor";
    EXPECT_LT(boom->transform().position().y, 0.1f);
    engine::Transform* scorch = boom->transform().FindChild("Scorch");
    ASSERT_NE(scorch, nullptr);
    EXPECT_NEAR(scorch->position().y, 0.006f, 0.004f);
    EXPECT_NEAR(glm::dot(scorch->forward(), glm::vec3(0, -1, 0)), 1.0f, 0.01f)
        << "the quad faces up, out of the floor";
    EXPECT_EQ(h().ErrorCount(), 0);
}

} // namespace
} // namespace game::test
