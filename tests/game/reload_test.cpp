// Reload (the staged reload) on a gun of the play fixture, stepped at 1/16 s so stage lengths
// come out in whole frames: stage lengths, the revolver's reveal with its log lines, the shell,
// the camera's sounds, a gun hidden mid-reload, and missing content.
#include "engine/render/mesh_renderer.h"
#include "game/weapons/reload.h"
#include "tests/game/player_scene.h"
#include "tests/game/staged_reload_parts.h"

#include <string>
#include <vector>

namespace game::test {
namespace {

constexpr float kDt = 1.0f / 16.0f;

class ReloadTest : public PlayerFixture, public StagedReloadParts {
protected:
    // Gun 0 gets the staged reload (disabled, as in the scenes), a "Shell" and six revolver
    // cartridges; gun 1 is a plain second gun. The HUD is put into its reload state.
    void BuildStaged(int chamber, float loadingClip, bool revolver) {
        h().SetDt(kDt);
        Build({GunSpec{.chamber = chamber}, GunSpec{}});
        AddStagedReload(world(), *guns[0], animation(), loadingClip, revolver);
        modeButton->SetActive(false);
        fireImage->SetEnabled(false);
        bulletHolder->SetActive(false);
        reloadButton->SetActive(true);
        h().log().Clear();
    }
    // Drops the scene of the previous table case.
    void ResetScene() {
        world().Clear();
        guns.clear();
        players.clear();
        animations.clear();
        indicators.clear();
        cartridges.clear();
    }
    // What the dispatcher's reload control does for a gun with a staged reload.
    void PressReload() {
        player().ClearChamber();
        player().ReloadChamber();
        reload->SetEnabled(true);
    }
    // The first `n` of the six cartridges shown, as Cartridges() writes it.
    static std::string Loaded(int n) {
        return std::string(static_cast<std::size_t>(n), '1') +
               std::string(static_cast<std::size_t>(6 - n), '0');
    }
    // Which cartridges show, as 1s and 0s.
    std::string Cartridges() {
        std::string s;
        for (auto* m : cartridges)
            s += m->enabled() ? '1' : '0';
        return s;
    }
    int InfoCount(const std::string& line) {
        int n = 0;
        for (const auto& e : h().log().Entries())
            n += e.level == engine::LogLevel::Info && e.text == line;
        return n;
    }
    // The frame (counted from 1 after the press) at which each clip first plays, and the frame
    // at which the component disabled itself.
    struct Stages {
        int start = -1, loading = -1, finishing = -1, end = -1;
    };
    Stages RunToEnd(int maxFrames = 400) {
        Stages s;
        for (int f = 1; f <= maxFrames && s.end < 0; ++f) {
            h().Step();
            auto seen = [&](int& at, const std::shared_ptr<engine::AnimationClip>& clip) {
                if (at < 0 && animation().IsPlaying(clip->name))
                    at = f;
            };
            seen(s.start, startClip);
            seen(s.loading, loadClip);
            seen(s.finishing, finishClip);
            if (!reload->enabled())
                s.end = f;
        }
        return s;
    }
};

TEST_F(ReloadTest, StageLengths) {
    struct Case {
        int chamber;
        float loadingClip;
        int loadingFrames; // at 1/16 s
    };
    const Case cases[] = {
        {6, 0.5f, 48}, // 3 s: 0.5 s a cartridge
        {3, 0.25f, 12},
        {0, 0.5f, 1}, // a wait of 0 s still resumes on the next frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chamber);
        ResetScene();
        BuildStaged(c.chamber, c.loadingClip, false);
        PressReload();
        const Stages s = RunToEnd();
        EXPECT_EQ(s.start, 1);
        EXPECT_EQ(s.loading - s.start, static_cast<int>(kStartClip / kDt));
        EXPECT_EQ(s.finishing - s.loading, c.loadingFrames);
        EXPECT_EQ(s.end - s.finishing, static_cast<int>(kFinishClip / kDt));
        EXPECT_TRUE(animation().IsPlaying(stagedIdle->name));
        EXPECT_EQ(reload->loadedCount(), c.chamber);
        EXPECT_TRUE(h().log().Contains(std::to_string(c.chamber))) << "first frame logs the count";
        EXPECT_FALSE(reload->running());
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(ReloadTest, EndHandsTheFireControlsBackAndSoundsPlayOnTheCamera) {
    BuildStaged(6, 0.5f, false);
    PressReload();
    h().Step();
    EXPECT_TRUE(shellMesh->enabled()) << "shell shows from the start stage";
    h().Step(static_cast<int>(kStartClip / kDt));
    EXPECT_TRUE(cameraSource->isPlaying()) << "a plain gun's loading sound starts with the stage";
    EXPECT_EQ(cameraSource->clip, loadSound);
    EXPECT_TRUE(cameraSource->loop);
    EXPECT_TRUE(ReloadState()) << "HUD stays in its reload state throughout";
    h().Step(47);
    EXPECT_TRUE(shellMesh->enabled());
    h().Step();
    EXPECT_FALSE(shellMesh->enabled()) << "hidden as the finishing stage begins";
    EXPECT_EQ(cameraSource->clip, finishSound);
    EXPECT_FALSE(cameraSource->loop);
    EXPECT_TRUE(ReloadState());
    h().Step(static_cast<int>(kFinishClip / kDt));
    EXPECT_FALSE(reload->enabled());
    EXPECT_TRUE(modeButton->activeSelf());
    EXPECT_TRUE(fireImage->enabled());
    EXPECT_TRUE(bulletHolder->activeSelf());
    EXPECT_FALSE(reloadButton->activeSelf());
}

TEST_F(ReloadTest, RevolverRevealsOneCartridgeAtATime) {
    struct Case {
        int chamber;
        int reveals; // 0.25 s clip at 1/16 s: one more each 5 frames over the 4·chamber frames
    };
    const Case cases[] = {{6, 4}, {2, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chamber);
        ResetScene();
        BuildStaged(c.chamber, 0.25f, true);
        PressReload();
        h().Step();
        EXPECT_EQ(Cartridges(), "000000") << "first frame hides them all";
        h().Step(static_cast<int>(kStartClip / kDt));
        EXPECT_FALSE(cameraSource->isPlaying())
            << "a revolver's loop waits for its first cartridge";
        std::string lastShown = Cartridges();
        int shown = 0;
        while (animation().IsPlaying(loadClip->name)) {
            h().Step();
            const std::string now = Cartridges();
            if (now != lastShown) {
                ++shown;
                EXPECT_EQ(now, std::string(static_cast<std::size_t>(shown), '1') +
                                   std::string(static_cast<std::size_t>(6 - shown), '0'));
                EXPECT_EQ(reload->shownCount(), shown);
                EXPECT_EQ(cameraSource->clip, loadSound);
                EXPECT_TRUE(cameraSource->loop);
                lastShown = now;
            }
        }
        EXPECT_EQ(shown, c.reveals);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(InfoCount(std::to_string(k)), (k <= c.reveals) + (k == c.chamber))
                << "reveal log line " << k;
        RunToEnd();
        EXPECT_EQ(Cartridges(), Loaded(c.chamber)) << "exactly the loaded ones at the end";
        EXPECT_EQ(reload->shownCount(), 0);
    }
}

// Between reloads the cylinder shows exactly the cartridges left: each shot hides the one it
// fired, an empty gun shows none, and a refill (the gun chosen again) shows them all.
TEST_F(ReloadTest, RevolverShowsExactlyTheCartridgesLeft) {
    BuildStaged(6, 0.25f, true);
    PressReload();
    RunToEnd();
    ASSERT_EQ(Cartridges(), Loaded(6));
    for (int left = 5; left >= 0; --left) {
        player().DecreaseAmmo();
        EXPECT_EQ(player().GetAmmo(), left);
        EXPECT_EQ(Cartridges(), Loaded(left));
    }
    player().DecreaseAmmo();
    EXPECT_EQ(Cartridges(), Loaded(0)) << "a shot on an empty gun changes nothing";
    player().ReloadChamber();
    EXPECT_EQ(Cartridges(), Loaded(6));
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(ReloadTest, SecondReloadLoadsTheCountReadAtTheFirst) {
    BuildStaged(6, 0.25f, true);
    PressReload();
    RunToEnd();
    player().chamber = 2;
    PressReload();
    const Stages s = RunToEnd();
    EXPECT_EQ(reload->loadedCount(), 6);
    EXPECT_EQ(s.finishing - s.loading, 24);
    EXPECT_EQ(InfoCount("4"), 2) << "four cartridges shown again";
}

TEST_F(ReloadTest, ReloadCutShortIsAbandonedAndTheNextRunsInFull) {
    enum class Cut { NextGun, PreviousGun, Disabled };
    for (Cut cut : {Cut::NextGun, Cut::PreviousGun, Cut::Disabled}) {
        SCOPED_TRACE(static_cast<int>(cut));
        ResetScene();
        BuildStaged(6, 0.25f, true);
        PressReload();
        h().Step(20); // loading stage, two cartridges shown
        ASSERT_EQ(Cartridges(), "110000");
        ASSERT_TRUE(cameraSource->loop);
        switch (cut) {
        case Cut::NextGun:
            rack->NextGun();
            break;
        case Cut::PreviousGun:
            rack->PreviousGun();
            break;
        case Cut::Disabled:
            reload->SetEnabled(false);
            break;
        }
        EXPECT_FALSE(reload->enabled());
        EXPECT_FALSE(reload->running());
        EXPECT_EQ(Cartridges(), "000000");
        EXPECT_FALSE(shellMesh->enabled());
        EXPECT_FALSE(cameraSource->loop) << "the loading loop ends with its pass";
        h().Step(60);
        if (cut != Cut::Disabled) {
            rack->ShowGun(0);
            h().Step();
        }
        EXPECT_FALSE(reload->enabled()) << "showing the gun again does not resume it";
        EXPECT_TRUE(ReloadState());

        h().log().Clear();
        PressReload();
        const Stages s = RunToEnd();
        EXPECT_EQ(s.start, 1);
        EXPECT_EQ(s.finishing - s.loading, 24);
        EXPECT_EQ(InfoCount("4"), 1) << "the reveal runs again from the first cartridge";
        EXPECT_FALSE(ReloadState()) << "fire controls back";
        EXPECT_FALSE(reload->enabled());
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(ReloadTest, MissingContentIsReportedOncePerReloadAndTheControlsStillComeBack) {
    BuildStaged(6, 0.25f, true);
    reload->start = nullptr;
    reload->reloading = nullptr;
    reload->finished = nullptr;
    reload->idle = nullptr;
    reload->bullets.resize(1);
    camera->SetActive(false);
    PressReload();
    RunToEnd(20);
    EXPECT_FALSE(reload->enabled());
    EXPECT_FALSE(ReloadState());
    const int first = h().ErrorCount();
    EXPECT_EQ(first, 5) << "one line for each of the four clips, one for the camera";
    reloadButton->SetActive(true);
    PressReload();
    RunToEnd(20);
    EXPECT_EQ(h().ErrorCount(), 2 * first);
}

} // namespace
} // namespace game::test
