// How fast the shipped "GamePlay" scene answers a tap, counted in frames at 60 frames a second:
// the muzzle flash within 2 frames of a tap on the fire control, ten taps a second in single
// mode giving ten shots, and a menu tap switching the screen within 2 frames.
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/shot_tally.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

constexpr int kMaxFrames = 2;

class GamePlayLatencyTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        tally_ = &ShotTally::AddTo(world());
        h().Step(2);
    }
    ShotTally* tally_ = nullptr;
    // Frames after a tap (press and release) until `done` holds; kMaxFrames + 1 when it does not
    // within that.
    template <typename Pred>
    int FramesUntil(std::string_view control, Pred done) {
        EXPECT_TRUE(h().Click(control)) << control;
        for (int frames = 0; frames <= kMaxFrames; ++frames) {
            if (done())
                return frames;
            h().Step();
        }
        return kMaxFrames + 1;
    }
    void Open(std::initializer_list<const char*> controls) {
        for (const char* c : controls) {
            ASSERT_TRUE(h().Click(c)) << c;
            h().Step(kMaxFrames);
        }
    }
};

TEST_F(GamePlayLatencyTest, AMenuTapSwitchesTheScreenWithinTwoFrames) {
    struct Case {
        const char* control;
        const char* screen;
    };
    const Case road[] = {{"WeaponaryButton", "SelectWeaponPanel"},
                         {"BackButton", "MainMenuPanel"},
                         {"SettingButton", "SettingPanel"},
                         {"BackButton", "MainMenuPanel"},
                         {"ExitButton", "ExitPanel"},
                         {"NoButton", "MainMenuPanel"},
                         {"WeaponaryButton", "SelectWeaponPanel"},
                         {"RifleCategoryButton", "SelectWeaponPanel"},
                         {"Weapon3", "HudPanel"}};
    for (const Case& c : road) {
        SCOPED_TRACE(c.control);
        const int frames =
            FramesUntil(c.control, [&] { return GameStatus::CurrentScreen == c.screen; });
        EXPECT_LE(frames, kMaxFrames) << "still on " << GameStatus::CurrentScreen;
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

TEST_F(GamePlayLatencyTest, ATapFiresWithinTwoFramesAndTenTapsASecondGiveTenShots) {
    Open({"WeaponaryButton", "RifleCategoryButton", "Weapon3"});
    ASSERT_EQ(GunHandler::index, 2);
    h().Step(60); // the selection settles
    const Player* player = GunHandler::Find()->CurrentGun()->GetComponent<Player>();
    ASSERT_TRUE(player && player->FireEffect) << "the rifle has a muzzle effect";
    const std::string flash = player->FireEffect.name;
    const int before = tally_->shots();
    const int frames = FramesUntil(
        "FireButton", [&] { return tally_->shots() > before && world().Find(flash) != nullptr; });
    EXPECT_LE(frames, kMaxFrames) << "tap to muzzle flash";

    // Ten taps in one second: a tap every sixth frame (two frames pressed and released, four
    // waiting); the rifle holds thirty.
    h().Step(30);
    const int start = tally_->shots();
    for (int tap = 0; tap < 10; ++tap) {
        ASSERT_TRUE(h().Click("FireButton"));
        h().Step(4);
    }
    EXPECT_EQ(tally_->shots() - start, 10);
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
