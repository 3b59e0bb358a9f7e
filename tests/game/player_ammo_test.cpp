// Cartridges: indicators, bursts, the semi-automatic timer, the empty gun's HUD and refills.
#include "game/weapons/fire_mode_selector.h"
#include "tests/game/player_scene.h"

namespace game::test {
namespace {

// Every test must call Build or Rebuild before it touches player() or handler, which have nothing
// behind them until then.
class PlayerAmmoTest : public PlayerFixture {};

TEST_F(PlayerAmmoTest, IndicatorsFollowTheCount) {
    struct Case {
        int chamber;
        int shots;
        const char* shown; // indicators after the shots
    };
    // Indicator k is lit while more than k rounds remain, and a gun gets 15 indicators at most. A
    // chamber of 100 therefore shows no change until 85 shots leave 15 rounds; shot 86 leaves 14
    // and puts out the last one. The 16th shot from a chamber of 15 finds the gun empty and
    // changes nothing.
    const Case cases[] = {
        {6, 0, "111111"},
        {6, 1, "111110"},
        {6, 5, "100000"},
        {6, 6, "000000"},
        {15, 14, "100000000000000"},
        {15, 15, "000000000000000"},
        {15, 16, "000000000000000"},
        {100, 85, "111111111111111"},
        {100, 86, "111111111111110"},
        {100, 99, "100000000000000"},
        {100, 100, "000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chamber " << c.chamber << ", shots " << c.shots);
        Rebuild({GunSpec{.chamber = c.chamber}});
        FireModeSelector::SetMode(FireMode::Semi); // only the reload clip blocks semi shots
        for (int i = 0; i < c.shots; ++i)
            player().Fire();
        EXPECT_EQ(player().GetAmmo(), std::max(c.chamber - c.shots, 0));
        EXPECT_EQ(Shown(0), c.shown);
        player().UpdateChamber();
        EXPECT_EQ(Shown(0), std::string(std::min(c.chamber, 15), '1'));
        EXPECT_EQ(player().GetAmmo(), c.chamber);
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(PlayerAmmoTest, ShortAmmoListIsOneErrorAndTheRestWorks) {
    Build({GunSpec{.chamber = 6, .indicators = 4}});
    FireModeSelector::SetMode(FireMode::Semi);
    player().UpdateChamber();
    EXPECT_EQ(Shown(0), "1111");
    player().Fire(); // would hide indicator 5
    player().Fire(); // indicator 4
    player().Fire(); // indicator 3, which exists
    EXPECT_EQ(Shown(0), "1110");
    EXPECT_EQ(player().GetAmmo(), 3);
    // Two shots reach past the end of the four-entry list, yet the log holds a single error, and
    // the count still drops from 6 to 3.
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("AmmoList"));
}

TEST_F(PlayerAmmoTest, BurstFiresDownToAMultipleOfFive) {
    struct Case {
        int start;
        int shots;
        int left;
    };
    // A burst stops at the next lower multiple of five, not at the one it starts on: 15 fires five
    // and stops at 10, while 12 fires two. From 3 it runs down to 0, and an empty gun fires none.
    const Case cases[] = {{15, 5, 10}, {12, 2, 10}, {3, 3, 0}, {0, 0, 0}, {6, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start);
        Rebuild({GunSpec{.chamber = c.start, .burst = true, .burstRate = 0.1f}});
        FireModeSelector::SetMode(FireMode::Burst);
        player().Burst();
        h().Advance(0.1f); // not more than burstRate yet: no shot
        // The indicators are named Bullet0, Bullet1 and so on and sit under the gun, so this
        // counts only spawned bullets.
        EXPECT_EQ(Roots("Bullet"), 0);
        h().Advance(2.0f);
        EXPECT_EQ(Roots("Bullet"), c.shots);
        EXPECT_EQ(player().GetAmmo(), c.left);
        // The burst is over: more time fires nothing.
        h().Advance(1.0f);
        EXPECT_EQ(Roots("Bullet"), c.shots);
    }
}

TEST_F(PlayerAmmoTest, BurstWaitsOutTheReloadClip) {
    Build({GunSpec{.chamber = 12, .burst = true, .burstRate = 0.1f}});
    FireModeSelector::SetMode(FireMode::Burst);
    animation().clip = reloadClip; // 1 s
    animation().Play();
    player().Burst();
    // Halfway through the clip nothing has fired. The burst is held, not dropped: once the clip
    // ends at 1 s it fires two rounds, from 12 to 10.
    h().Advance(0.5f);
    EXPECT_EQ(player().GetAmmo(), 12);
    h().Advance(2.0f);
    EXPECT_EQ(player().GetAmmo(), 10);
}

TEST_F(PlayerAmmoTest, SemiTimerKeepsTimeAcrossReleases) {
    Build({GunSpec{.chamber = 15, .semi = true, .semiRate = 0.45f}});
    // With 0.1 s frames the 0.45 s rate lies midway between four and five frames, so float
    // rounding cannot shift a shot to another frame.
    h().SetDt(0.1f);
    FireModeSelector::SetMode(FireMode::Semi);
    handler->OnPointerDown();
    h().Step(2); // 0.2 s gathered
    handler->OnPointerUp();
    h().Step(5); // released: nothing gathers
    EXPECT_EQ(player().GetAmmo(), 15);
    handler->OnPointerDown();
    h().Step(2); // 0.4 s
    EXPECT_EQ(player().GetAmmo(), 15);
    h().Step(1); // 0.5 s > 0.45: a shot, timer back to 0
    EXPECT_EQ(player().GetAmmo(), 14);
    // Counting restarts from zero after the shot, so it again takes five held frames, not four, to
    // fire.
    h().Step(4); // 0.4 s
    EXPECT_EQ(player().GetAmmo(), 14);
    h().Step(1);
    EXPECT_EQ(player().GetAmmo(), 13);
    handler->OnPointerUp();
}

TEST_F(PlayerAmmoTest, TriggerHoldNeedsSemiGunAndSemiMode) {
    struct Case {
        bool gunSemi;
        bool modeSemi;
        bool fires;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    Build({GunSpec{.semi = true, .semiRate = 0.05f}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gunSemi << c.modeSemi);
        // Back to 15 rounds on each pass, because the check below compares with a full chamber and
        // an earlier pass may have fired.
        player().ReloadChamber();
        player().semi = c.gunSemi;
        FireModeSelector::SetMode(c.modeSemi ? FireMode::Semi : FireMode::Single);
        handler->OnPointerDown();
        h().Advance(0.2f);
        handler->OnPointerUp();
        EXPECT_EQ(player().GetAmmo() < 15, c.fires);
    }
}

TEST_F(PlayerAmmoTest, EmptyGunHoldsTheHudInItsReloadStateEveryFrame) {
    Build({GunSpec{.chamber = 2}});
    FireModeSelector::SetMode(FireMode::Semi);
    player().Fire();
    h().Step();
    EXPECT_FALSE(ReloadState()) << "not empty yet";
    player().Fire();
    h().Step();
    EXPECT_TRUE(ReloadState());
    // Something restores the fire controls while the gun is still empty: the next frame undoes it.
    modeButton->SetActive(true);
    fireImage->SetEnabled(true);
    bulletHolder->SetActive(true);
    reloadButton->SetActive(false);
    h().Step();
    EXPECT_TRUE(ReloadState());
    // A refill stops the repetition; the controls come back only through their restorer.
    player().ReloadChamber();
    // Sets the controls by hand. Were the gun still empty, the next step would force the reload
    // state again, as it did above.
    modeButton->SetActive(true);
    fireImage->SetEnabled(true);
    bulletHolder->SetActive(true);
    reloadButton->SetActive(false);
    h().Step();
    EXPECT_FALSE(ReloadState());
    EXPECT_EQ(player().GetAmmo(), 2);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PlayerAmmoTest, EmptyGunUnderAHudWithoutItsReloadControlSaysSoOnce) {
    Build({GunSpec{.chamber = 1}});
    FireModeSelector::SetMode(FireMode::Semi);
    // The control is looked up by name after Build, so renaming it is enough to make it missing.
    reloadButton->SetName("SomethingElse");
    player().Fire();
    // Several empty frames in a row, since the reload state is applied on each one but the error
    // must be logged once.
    for (int frame = 0; frame < 3; ++frame)
        h().Step();
    EXPECT_FALSE(modeButton->activeSelf()) << "the rest of the reload state still shows";
    EXPECT_EQ(h().ErrorCount(), 1);
    EXPECT_TRUE(h().log().ContainsPart("\": the HUD lacks \"ReloadButton\""));
}

TEST_F(PlayerAmmoTest, SimpleReloadPlaysItsClipAndRefills) {
    Build({GunSpec{.chamber = 6}});
    FireModeSelector::SetMode(FireMode::Semi);
    for (int i = 0; i < 6; ++i)
        player().Fire();
    EXPECT_EQ(Shown(0), "000000");
    player().Reload();
    // The rounds are back as soon as Reload returns, with no frame in between; only firing has to
    // wait for the clip.
    EXPECT_EQ(player().GetAmmo(), 6);
    EXPECT_EQ(Shown(0), "111111");
    EXPECT_TRUE(animation().IsPlaying("Reload"));
    auto* source = guns[0]->GetComponent<engine::AudioSource>();
    // Shots and reloads share the gun's one audio source, so the reload must replace the clip left
    // by the last shot.
    EXPECT_EQ(source->clip, reloadSound);
    EXPECT_TRUE(source->isPlaying());
    // Semi shots wait for the reload clip to end.
    player().Fire();
    EXPECT_EQ(player().GetAmmo(), 6);
    LetClipsEnd();
    player().Fire();
    EXPECT_EQ(player().GetAmmo(), 5);
}

} // namespace
} // namespace game::test
