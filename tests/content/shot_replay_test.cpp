// The shot replay in the shipped "GamePlay" scene, through the settings toggle and the HUD's
// controls: off at the start, a single shot replayed at 1/20 speed from the follow camera, and
// the time scale back at 1 however the replay ends (its end, a tap, a key, the back key, a scene
// change mid-replay); the grenade's recorded flight for the launcher, nothing for a
// semi-automatic string, and no interstitial during a replay.
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/admob_controller.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/shot_replay.h"
#include "sdk/ad_services.h"
#include "sdk/presentation/ad_presenter.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/gameplay_scene_test.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

using engine::SceneObject;

class ShotReplayTest : public GamePlaySceneTest {
protected:
    void TurnOn() {
        if (Replay().replayOn)
            return;
        Tap("SettingButton");
        Tap("ShotReplayButton");
        Tap("BackButton");
        ASSERT_TRUE(Replay().replayOn);
    }
    void Choose(const char* category, const char* weapon) {
        Tap("WeaponaryButton");
        Tap(category);
        Tap(weapon);
        h().Advance(0.5f);
    }
    ShotReplay& Replay() { return *world().Find("ShotReplay")->GetComponent<ShotReplay>(); }
    float TimeScale() { return world().time().timeScale; }
    SceneObject* ReplayCamera() { return h().Find("ShotReplay/ReplayCamera"); }
    bool OverlayOpen() {
        SceneObject* o = world().Find("ShotReplayOverlay");
        return o && o->GetComponent<engine::Overlay>()->isOpen();
    }
    glm::vec2 HudAt() {
        return h()
            .Find("Canvas/HudPanel")
            ->GetComponent<engine::RectTransform>()
            ->anchoredPosition();
    }
    // Fires and steps until the replay runs; false when it never began.
    bool FireIntoReplay() {
        if (!h().Click("FireButton"))
            return false;
        for (int i = 0; i < 240 && !Replay().Replaying(); ++i)
            h().Step();
        return Replay().Replaying();
    }
    // The view handed back: full speed, the rig's camera the main one again, the follow camera
    // off, the overlay down, the HUD in its place.
    void ExpectViewBack() {
        EXPECT_FALSE(Replay().Replaying());
        EXPECT_EQ(TimeScale(), 1.0f);
        engine::Camera* main = engine::Camera::main(world());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->gameObject().parent(), world().Find("ButtonHandler"));
        EXPECT_FALSE(ReplayCamera()->activeSelf());
        EXPECT_FALSE(OverlayOpen());
        EXPECT_EQ(HudAt(), glm::vec2(0.0f));
    }
};

class ShotReplayAdsTest : public ShotReplayTest {
protected:
    ShotReplayAdsTest() { withAds_ = true; }
};

TEST_F(ShotReplayTest, TheSettingIsOffAtStartAndItsToggleShowsIt) {
    EXPECT_FALSE(Replay().replayOn);
    Tap("SettingButton");
    SceneObject* label = h().Find("BackCanvas/SettingPanel/ShotReplayButton/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Off");
    Tap("ShotReplayButton");
    EXPECT_TRUE(Replay().replayOn);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "On");
    EXPECT_TRUE(h().log().Contains("Shot replay : True"));
    Tap("ShotReplayButton");
    EXPECT_FALSE(Replay().replayOn);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Off");
}

TEST_F(ShotReplayTest, WithTheSettingOffAShotIsNotReplayed) {
    Choose("RifleCategoryButton", "Weapon3");
    ASSERT_TRUE(h().Click("FireButton"));
    for (int i = 0; i < 120; ++i) {
        h().Step();
        ASSERT_FALSE(Replay().Busy());
        ASSERT_EQ(TimeScale(), 1.0f);
    }
    EXPECT_FALSE(ReplayCamera()->activeSelf());
}

// Every way a replay ends puts the time scale back at 1 and hands the view back.
TEST_F(ShotReplayTest, EveryEndingLeavesTheTimeScaleAtOne) {
    enum class End { Runs, TapOnTheFireControl, Space, Escape, SceneChange };
    const struct {
        const char* name;
        End end;
    } cases[] = {{"runs to its end", End::Runs},
                 {"a tap where the fire control is", End::TapOnTheFireControl},
                 {"Space", End::Space},
                 {"Escape", End::Escape},
                 {"a scene change mid-replay", End::SceneChange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TurnOn();
        Choose("RifleCategoryButton", "Weapon3");
        Player* gun = GunHandler::CurrentPlayer(world());
        ASSERT_NE(gun, nullptr);
        ASSERT_TRUE(FireIntoReplay());
        EXPECT_FLOAT_EQ(TimeScale(), Replay().slowMotion);
        EXPECT_TRUE(ReplayCamera()->activeInHierarchy());
        EXPECT_EQ(engine::Camera::main(world()), nullptr) << "the rig's camera is off meanwhile";
        EXPECT_TRUE(OverlayOpen());
        EXPECT_NE(HudAt(), glm::vec2(0.0f)) << "the HUD is out of the picture";
        const int ammo = gun->GetAmmo();
        h().Step(10);
        ASSERT_TRUE(Replay().Replaying()) << "still running after ten frames";
        switch (c.end) {
        case End::Runs: {
            int frames = 0;
            while (Replay().Replaying() && frames < 1200) {
                h().Step();
                ++frames;
            }
            // About a twentieth of the speed: a flight of some 50 ms takes about a second, plus
            // the hold at the hit.
            EXPECT_GT(frames, 30);
            EXPECT_LT(frames, 1200);
            break;
        }
        case End::TapOnTheFireControl: {
            const glm::vec2 at = h().ReferencePointOf(*h().Find("Canvas/HudPanel/FireButton"));
            ASSERT_TRUE(h().Tap(at.x, at.y));
            h().Step(3);
            EXPECT_EQ(gun->GetAmmo(), ammo) << "the tap skipped; it fired nothing";
            break;
        }
        case End::Space:
        case End::Escape:
            ASSERT_TRUE(h().Key(c.end == End::Space ? "Space" : "Escape"));
            h().Step(3);
            EXPECT_EQ(gun->GetAmmo(), ammo);
            EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel") << "the key skipped, nothing else";
            break;
        case End::SceneChange:
            ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
            h().Step(2);
            EXPECT_EQ(TimeScale(), 1.0f);
            EXPECT_EQ(world().Find("ShotReplayOverlay"), nullptr) << "its overlay went with it";
            EXPECT_FALSE(Replay().replayOn) << "a new scene's setting starts off";
            continue;
        }
        ExpectViewBack();
        Tap("BackButton");
        Tap("CategoryBackButton");
        Tap("BackButton");
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

// The bodies' flights, recorded and retraced by a copy that bursts and sticks nowhere: the
// launcher's grenade and the crossbow's bolt.
TEST_F(ShotReplayTest, TheLauncherAndTheCrossbowReplayTheirProjectilesFlights) {
    const auto count = [&](const char* name) {
        int n = 0;
        for (const auto& root : world().roots())
            n += root->name() == name ? 1 : 0;
        return n;
    };
    const struct {
        const char* weapon;
        const char* projectile;
    } cases[] = {{"Weapon1", "Grenade"}, {"Weapon13", "Bolt"}};
    TurnOn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        Choose("HeavyCategoryButton", c.weapon);
        const int bursts = count("GrenadeExplosion");
        ASSERT_TRUE(FireIntoReplay());
        const int projectiles = count(c.projectile);
        const glm::vec3 from = ReplayCamera()->transform().position();
        h().Step(60);
        EXPECT_GT(glm::length(ReplayCamera()->transform().position() - from), 0.01f)
            << "the camera follows the copy";
        while (Replay().Replaying())
            h().Step();
        ExpectViewBack();
        EXPECT_LE(count(c.projectile), projectiles) << "the copy is gone with the replay";
        if (std::string(c.projectile) == "Grenade") {
            EXPECT_EQ(count("GrenadeExplosion"), bursts + 1) << "one burst: the real grenade's";
        }
        Tap("BackButton");
        Tap("CategoryBackButton");
        Tap("BackButton");
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

TEST_F(ShotReplayTest, ASemiAutomaticStringIsNotReplayed) {
    TurnOn();
    Choose("RifleCategoryButton", "Weapon12");
    Player* gun = GunHandler::CurrentPlayer(world());
    ASSERT_NE(gun, nullptr);
    const int ammo = gun->GetAmmo();
    ASSERT_TRUE(h().Down("FireButton"));
    h().Advance(0.6f);
    ASSERT_TRUE(h().Up("FireButton"));
    EXPECT_LT(gun->GetAmmo(), ammo - 1) << "a string was fired";
    for (int i = 0; i < 120; ++i) {
        h().Step();
        ASSERT_FALSE(Replay().Busy());
        ASSERT_EQ(TimeScale(), 1.0f);
    }
}

// An interstitial whose show attempt comes during a replay waits for its end (the ad guard asks
// the replay).
TEST_F(ShotReplayAdsTest, NoInterstitialOpensDuringAReplay) {
    TurnOn();
    h().Advance(7.0f); // the ad controller comes 5 s after the menu, then loads its ad
    ASSERT_TRUE(AdmobController::Instance);
    ASSERT_TRUE(h().StepUntil([] { return AdmobController::Instance->IsIntLoaded(); }));
    Choose("RifleCategoryButton", "Weapon3");
    ASSERT_TRUE(FireIntoReplay());
    // The request's show attempt arriving mid-replay (its veil's second, scaled, would
    // otherwise outlast a short replay).
    AdmobController::Instance->ShowInterstitialAd(2);
    AdmobController::Instance->showAd();
    sdk::AdPresenter& presenter = world().GetSystem<sdk::AdServices>()->runtime().presenter();
    int frames = 0;
    while (Replay().Replaying() && frames < 1200) {
        ASSERT_FALSE(presenter.FullScreenBusy()) << "an interstitial during the replay";
        h().Step();
        ++frames;
    }
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(h().StepUntil([&] { return presenter.FullScreenBusy(); }))
        << "the interstitial comes once the replay is over";
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
