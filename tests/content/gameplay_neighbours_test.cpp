// Next and previous in the shipped "GamePlay" scene bring the new gun as a weapon button does:
// its camera distance, and a fire mode it allows (its start mode when the current one is not
// allowed). Every pair of neighbours in the rack, both ways.
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

class GamePlayNeighboursTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        h().Step(2);
    }
    void Tap(const std::string& control) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Step(3); // the action, then the HUD's frame
    }
    std::string ActiveCamera() {
        std::string active;
        for (const char* name : {"CloseCamera", "MediumCamera", "FarCamera"})
            if (h().Find(std::string("ButtonHandler/") + name)->activeSelf())
                active += (active.empty() ? "" : "+") + std::string(name);
        return active;
    }
    static std::string CameraOf(int rackIndex) {
        switch (kWeaponTable[rackIndex].camera) {
        case CameraDistance::Close:
            return "CloseCamera";
        case CameraDistance::Medium:
            return "MediumCamera";
        case CameraDistance::Far:
            return "FarCamera";
        }
        return "";
    }
    std::string Label() {
        return h()
            .Find("Canvas/HudPanel/SingleSemiButton/Text")
            ->GetComponent<engine::Text>()
            ->text;
    }
    // The mode the flags name, as its label.
    static std::string FlagsMode() {
        int set = Variable::Single() + Variable::Semi() + Variable::Burst();
        if (set != 1)
            return "flags " + std::to_string(set);
        return Variable::Single() ? "SINGLE" : Variable::Semi() ? "SEMI" : "BURST";
    }
    static bool Allows(const Player& p, const std::string& mode) {
        return (mode == "SINGLE" && p.single) || (mode == "SEMI" && p.semi) ||
               (mode == "BURST" && p.burst);
    }
};

TEST_F(GamePlayNeighboursTest, NextAndPreviousBringTheCameraAndAnAllowedMode) {
    for (const char* c : {"WeaponaryButton", "HeavyCategoryButton"})
        Tap(c);
    for (int from = 0; from < 17; ++from) {
        for (const bool next : {true, false}) {
            const int to = (from + (next ? 1 : 16)) % 17;
            SCOPED_TRACE("from rack index " + std::to_string(from) +
                         (next ? " next" : " previous"));
            // Start as the weapon button leaves it: the row's start mode and camera.
            h().Find("Gorlin")->GetComponent<GunHandler>()->ShowGun(from);
            const std::string start = std::string(kWeaponTable[from].label);
            FireModeSelector::ShowMode(
                *h().Find("Canvas/HudPanel/SingleSemiButton/Text")->GetComponent<engine::Text>(),
                FireModeFromLabel(start).value());
            if (from == 0 && next)
                Tap("Weapon1"); // opens the HUD the first time
            Tap(next ? "NextGunButton" : "PreviousGunButton");
            ASSERT_EQ(GunHandler::index, to);
            EXPECT_EQ(ActiveCamera(), CameraOf(to));
            const Player* player = GunHandler::Find()->CurrentGun()->GetComponent<Player>();
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(Label(), FlagsMode()) << "label and flags agree";
            EXPECT_TRUE(Allows(*player, FlagsMode())) << FlagsMode() << " is not allowed";
            const std::string expected =
                Allows(*player, start) ? start : std::string(kWeaponTable[to].label);
            EXPECT_EQ(FlagsMode(), expected);
        }
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
