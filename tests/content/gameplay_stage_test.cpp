// The weapon stage in the shipped "GamePlay" scene: behind the menus the current gun turns on
// its stand, seen by the selection camera; a tap on it picks it, keeps it at the play position
// and brings the HUD; with the HUD up, a tap on the board or on a control picks nothing.
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "game/state/constant.h"
#include "game/state/game_status.h"
#include "game/weapons/game_play.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/rotator.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

class GamePlayStageTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        h().Step(2);
        stage = world().Find("GamePlay")->GetComponent<GamePlay>();
        ASSERT_NE(stage, nullptr);
    }
    // A tap where the main camera sees `point` (the harness's reference points are the
    // screen's pixels at 1920×1080).
    void TapAt(const glm::vec3& point) {
        engine::Camera* camera = engine::Camera::main(world());
        ASSERT_NE(camera, nullptr);
        const glm::vec3 p = camera->WorldToScreenPoint(point);
        ASSERT_GT(p.z, 0.0f) << "in front of the camera";
        ASSERT_TRUE(h().Tap(p.x, p.y));
    }
    GamePlay* stage = nullptr;
};

TEST_F(GamePlayStageTest, ATapOnTheTurningGunPicksItAndATapOnTheBoardPicksNothing) {
    ASSERT_TRUE(world().Find("MainMenuPanel"));
    engine::SceneObject* holder = world().Find("GunHolder");
    ASSERT_NE(holder, nullptr) << "the stand shows behind the menu";
    const glm::quat before = holder->transform().rotation();
    h().Step(30);
    EXPECT_LT(std::abs(glm::dot(holder->transform().rotation(), before)), 0.9999f)
        << "its turntable turns";
    engine::Camera* camera = engine::Camera::main(world());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().name(), "SelectCamera");

    engine::SceneObject* gun = GunHandler::Find()->CurrentGun();
    ASSERT_NE(gun, nullptr);
    TapAt(gun->transform().position());
    h().Step(2);
    EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
    EXPECT_FALSE(world().Find("SelectCamera")) << "play is seen through the rig";
    ASSERT_NE(engine::Camera::main(world()), nullptr);
    h().Step(30);
    EXPECT_LT(glm::length(gun->transform().position() - Constant::WeaponPlayPosition), 1e-3f)
        << "the picked gun rests on the play position";

    // With the HUD up: a tap on the board and one on the fire control pick nothing.
    engine::SceneObject* board = world().Find("Target");
    ASSERT_NE(board, nullptr);
    const glm::vec3 boardAt = board->transform().position();
    TapAt(boardAt);
    ASSERT_TRUE(h().Click("FireButton"));
    h().Step(30);
    EXPECT_EQ(stage->selectedWeapon.get(), gun);
    EXPECT_EQ(board->transform().position(), boardAt) << "the board stays where it stands";
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
