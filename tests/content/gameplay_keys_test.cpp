// The shipped "GamePlay" scene worked from the keyboard: the keys reach the HUD controls through
// the scene's own bindings (fire, next and previous gun, fire mode).
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/weapons/gun_handler.h"
#include "tests/content/gameplay_content.h"
#include "tests/content/shot_tally.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

class GamePlayKeysTest : public GameFixture {};

TEST_F(GamePlayKeysTest, KeysWorkTheHud) {
    ASSERT_EQ(MissingGameplayContent(world()), "");
    ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
    const ShotTally& tally = ShotTally::AddTo(world());
    h().Step(2);
    // Each tap needs its 1.1 s wait, as the next control is on the screen the last one opens;
    // Weapon3 gives index 2 because the rack counts from zero.
    for (const char* control : {"WeaponaryButton", "RifleCategoryButton", "Weapon3"}) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Advance(1.1f);
    }
    ASSERT_EQ(GunHandler::index, 2);
    // Errors logged during the load and the menu taps are dropped here, so the loop at the end
    // judges only what the keys cause.
    h().log().Clear();

    const int fired = tally.shots();
    ASSERT_TRUE(h().Key("Space"));
    h().Advance(0.45f);
    EXPECT_EQ(tally.shots(), fired + 1) << "Space taps the fire control";
    h().Advance(0.6f);

    // E moves the index from 2 to 3 and Q brings it back to 2, so the mode check below runs on the
    // gun picked at the start.
    ASSERT_TRUE(h().Key("E"));
    h().Advance(1.1f);
    EXPECT_EQ(GunHandler::index, 3);
    ASSERT_TRUE(h().Key("Q"));
    h().Advance(1.1f);
    EXPECT_EQ(GunHandler::index, 2);

    engine::SceneObject* label = h().Find("Canvas/HudPanel/SingleSemiButton/Text");
    ASSERT_NE(label, nullptr);
    // A copy, not a reference: the label's text changes in place, and a reference would always
    // equal itself after M.
    const std::string before = label->GetComponent<engine::Text>()->text;
    ASSERT_TRUE(h().Key("M"));
    h().Advance(1.1f);
    EXPECT_EQ(before, "SINGLE");
    EXPECT_NE(label->GetComponent<engine::Text>()->text, before) << "the AK also fires semi";

    for (const auto& line : h().log().Entries())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

} // namespace
} // namespace game::test
