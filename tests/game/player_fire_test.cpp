// A gun's shot: what it spawns, plays and spends, what refuses it, and what a missing piece
// costs.
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/headless_platform.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/game_status.h"
#include "game/weapons/fire_mode_selector.h"
#include "tests/game/player_scene.h"

#include <glm/gtc/epsilon.hpp>

namespace game::test {
namespace {

class PlayerFireTest : public PlayerFixture {};

using Mode = FireMode;

void SetMode(Mode m) {
    FireModeSelector::SetMode(m);
}

TEST_F(PlayerFireTest, RefusalsByModeAndPlayingClip) {
    struct Case {
        const char* name;
        Mode mode;
        const char* playing; // clip playing on the gun, or null
        bool fires;
    };
    const Case cases[] = {
        {"single, nothing playing", Mode::Single, nullptr, true},
        {"single, fire clip", Mode::Single, "Fire", false},
        {"single, idle clip", Mode::Single, "Idle", false},
        {"single, reload clip", Mode::Single, "Reload", false},
        {"semi, fire clip", Mode::Semi, "Fire", true},
        {"semi, idle clip", Mode::Semi, "Idle", true},
        {"semi, reload clip", Mode::Semi, "Reload", false},
        {"burst, fire clip", Mode::Burst, "Fire", true},
        {"burst, reload clip", Mode::Burst, "Reload", false},
    };
    Build({GunSpec{}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player().ReloadChamber();
        animation().Stop();
        if (c.playing) {
            animation().clip = c.playing == std::string_view("Fire")   ? fireClip
                               : c.playing == std::string_view("Idle") ? idleClip
                                                                       : reloadClip;
            ASSERT_TRUE(animation().Play());
        }
        SetMode(c.mode);
        const int bullets = Roots("Bullet");
        player().Fire();
        EXPECT_EQ(player().GetAmmo(), c.fires ? 14 : 15);
        EXPECT_EQ(Roots("Bullet"), bullets + (c.fires ? 1 : 0));
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PlayerFireTest, SingleShotHitsTheScreen) {
    Build({GunSpec{}});
    h().Step(); // the camera's collider takes its place in the physics world
    world().random().Seed(7);
    engine::Random expected;
    expected.Seed(7);
    const float r = expected.Range(-1.5f, 1.5f);

    player().Fire();

    EXPECT_EQ(h().log().Count("Fired"), 1);
    EXPECT_EQ(Roots("FireEffect"), 1);
    EXPECT_EQ(Roots("Shell"), 1);
    EXPECT_EQ(Roots("Bullet"), 1);
    EXPECT_EQ(player().firingPosition.get(),
              &guns[0]->transform().FindChild("Muzzle")->gameObject());
    // The camera's near face is at z = 9.9; the effect lands 1 unit beyond, shifted along x.
    engine::SceneObject* effect = LastRoot("HitEffect");
    ASSERT_NE(effect, nullptr);
    const glm::vec3 at = effect->transform().position();
    EXPECT_NEAR(at.x, r, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 9.9f + 1.0f, 1e-3f);
    EXPECT_TRUE(cameraSource->isPlaying());
    EXPECT_EQ(cameraSource->clip, crackSound);
    // The hole sits at the hit, its up along the hit normal.
    engine::SceneObject* hole = LastRoot("BulletHole");
    ASSERT_NE(hole, nullptr);
    EXPECT_NEAR(hole->transform().position().z, 9.9f, 1e-3f);
    const glm::vec3 up = hole->transform().up();
    EXPECT_NEAR(up.z, -1.0f, 1e-4f);
    // Fire clip and sound on the gun.
    EXPECT_TRUE(animation().IsPlaying("Fire"));
    auto* gunSource = guns[0]->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(gunSource->isPlaying());
    EXPECT_EQ(gunSource->clip, fireSound);
    EXPECT_EQ(h().platform()->CountOf("Vibrate"), 1);
    EXPECT_EQ(player().GetAmmo(), 14);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PlayerFireTest, CasingIsPushedAlongTheEjectorForward) {
    Build({GunSpec{}});
    player().Fire();
    engine::SceneObject* casing = LastRoot("Shell");
    ASSERT_NE(casing, nullptr);
    h().Advance(0.03f); // at least one fixed step
    // 100 N for one 0.02 s step on 1 kg: 2 m/s along the ejector's forward (+x here).
    const glm::vec3 v = casing->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 2.0f, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

TEST_F(PlayerFireTest, WhatTheRayMeetsDecidesHoleAndScreenHit) {
    struct Case {
        const char* name;
        glm::vec3 cameraAt;
        const char* tag;
        int holes;
        int screenHits;
    };
    const Case cases[] = {
        {"camera ahead", {0, 1, 10}, "MainCamera", 1, 1},
        {"other object ahead", {0, 1, 10}, "Untagged", 1, 0},
        {"nothing ahead", {0, 1, -10}, "MainCamera", 0, 0},
    };
    Build({GunSpec{}});
    FireModeSelector::SetMode(FireMode::Semi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->SetTag(c.tag);
        camera->transform().SetPosition(c.cameraAt);
        h().Step();
        const int holes = Roots("BulletHole"), hits = Roots("HitEffect");
        const int effects = Roots("FireEffect"), shells = Roots("Shell"), bullets = Roots("Bullet");
        const int ammo = player().GetAmmo();
        player().Fire();
        EXPECT_EQ(Roots("BulletHole") - holes, c.holes);
        EXPECT_EQ(Roots("HitEffect") - hits, c.screenHits);
        EXPECT_EQ(Roots("FireEffect") - effects, 1);
        EXPECT_EQ(Roots("Shell") - shells, 1);
        EXPECT_EQ(Roots("Bullet") - bullets, 1);
        EXPECT_EQ(player().GetAmmo(), ammo - 1);
    }
}

TEST_F(PlayerFireTest, FiredIsLoggedForSingleShotsOnly) {
    Build({GunSpec{}});
    player().Fire();
    FireModeSelector::SetMode(FireMode::Semi);
    player().Fire();
    FireModeSelector::SetMode(FireMode::Burst);
    player().Fire();
    EXPECT_EQ(h().log().Count("Fired"), 1);
    EXPECT_EQ(player().GetAmmo(), 12);
}

TEST_F(PlayerFireTest, VibratesOnlyWhenVibrationIsOn) {
    Build({GunSpec{}});
    FireModeSelector::SetMode(FireMode::Semi);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        h().platform()->ClearCalls();
        GameStatus::Vibration = on;
        player().Fire();
        EXPECT_EQ(h().platform()->CountOf("Vibrate"), on ? 1 : 0);
    }
}

TEST_F(PlayerFireTest, MissingPiecesAreReportedOnceAndSkipped) {
    struct Case {
        const char* name;
        void (*spoil)(PlayerFixture&);
        const char* missing; // part of the error line
        int bullets;         // bullets spawned by the two shots
    };
    const Case cases[] = {
        {"no bullet template", [](PlayerFixture& f) { f.players[0]->Bullet = {}; }, "Bullet", 0},
        {"no shell template", [](PlayerFixture& f) { f.players[0]->shell = {}; }, "shell", 2},
        {"no firing point",
         [](PlayerFixture& f) {
             f.guns[0]->transform().FindChild("Muzzle")->gameObject().SetTag("Untagged");
         },
         "FiringPosition", 0},
        {"no ejector",
         [](PlayerFixture& f) {
             f.guns[0]->transform().FindChild("Eject")->gameObject().SetTag("Untagged");
         },
         "ShellEject", 2},
        {"no fire clip", [](PlayerFixture& f) { f.players[0]->fireAnim = nullptr; }, "fireAnim", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild({GunSpec{}});
        FireModeSelector::SetMode(FireMode::Semi);
        c.spoil(*this);
        player().Fire();
        player().Fire();
        EXPECT_EQ(h().ErrorCount(), 1);
        EXPECT_TRUE(h().log().ContainsPart(c.missing));
        EXPECT_EQ(Roots("Bullet"), c.bullets);
        EXPECT_EQ(player().GetAmmo(), 13) << "the shot is still spent";
    }
}

TEST_F(PlayerFireTest, EmptyGunFiresNothing) {
    Build({GunSpec{.chamber = 2}});
    FireModeSelector::SetMode(FireMode::Semi);
    for (int i = 0; i < 4; ++i)
        player().Fire();
    EXPECT_EQ(player().GetAmmo(), 0);
    EXPECT_EQ(Roots("Bullet"), 2);
    player().DecreaseAmmo();
    EXPECT_EQ(player().GetAmmo(), 0) << "the count never goes below zero";
    EXPECT_EQ(h().ErrorCount(), 0);
}

// A shot or a burst asked for after the gun was put away (the press feedback outlasts the
// switch) does nothing and reports nothing; the burst does not go off when the gun comes back.
TEST_F(PlayerFireTest, PutAwayGunNeitherFiresNorArmsABurst) {
    Build({GunSpec{}});
    LetClipsEnd();
    guns[0]->SetActive(false);
    for (const bool burst : {false, true}) {
        FireModeSelector::SetMode(burst ? FireMode::Burst : FireMode::Single);
        if (burst)
            player().Burst();
        else
            player().Fire();
    }
    guns[0]->SetActive(true);
    h().Advance(1.0f);
    EXPECT_EQ(player().GetAmmo(), 15);
    EXPECT_EQ(Roots("Bullet"), 0);
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The crossbow's loaded bolt: hidden by a shot, shown whenever the gun is full again, by a
// reload that lands after the gun was put away as well as by choosing the gun again.
TEST_F(PlayerFireTest, CrossbowBoltShowsWheneverTheGunIsFull) {
    Build({GunSpec{.chamber = 1}, GunSpec{}});
    player().isCrossbow = true;
    engine::SceneObject& bolt = Make("Bolt", guns[0]);
    bolt.SetTag("Stick");
    auto& mesh = bolt.AddComponent<engine::MeshRenderer>();
    rack->ShowGun(0);
    h().Step();
    LetClipsEnd();
    player().Fire();
    EXPECT_FALSE(mesh.enabled()) << "the shot takes the bolt";

    rack->ShowGun(1); // put away with the reload on its way
    player().Reload();
    EXPECT_TRUE(mesh.enabled());
    EXPECT_EQ(player().GetAmmo(), 1);

    rack->ShowGun(0);
    h().Step();
    LetClipsEnd();
    player().Fire();
    ASSERT_FALSE(mesh.enabled());
    player().ClearChamber(); // chosen again: the selection refills
    player().ReloadChamber();
    EXPECT_TRUE(mesh.enabled());
    EXPECT_EQ(h().ErrorCount(), 0);
}

} // namespace
} // namespace game::test
