// The weapon stage in the shipped "GamePlay" scene: behind the menus the current gun turns on
// its stand, seen by the selection camera; a tap on it picks it, keeps it at the play position
// and brings the HUD; with the HUD up, a tap on the board or on a control picks nothing.
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "game/menus/main_menu.h"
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

// A gun picked on the turning stand from the menus, by the mouse or by a finger, is chosen as
// its weapon button chooses it: the menus go, the stand stops facing the board, the HUD shows
// the gun's own cartridges, its camera takes over, and the ads counter counts the selection.
TEST_F(GamePlayStageTest, PickingTheStandsGunDoesWhatItsWeaponButtonDoes) {
    struct Case {
        const char* name;
        bool touch;
        bool fromCategories;
    };
    const Case cases[] = {{"mouse, main menu", false, false},
                          {"finger, main menu", true, false},
                          {"mouse, categories", false, true},
                          {"finger, categories", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        h().Step(2);
        if (c.fromCategories) {
            ASSERT_TRUE(h().Click("WeaponaryButton"));
            h().Advance(1.1f);
            ASSERT_EQ(GameStatus::CurrentScreen, "SelectWeaponPanel");
        } else {
            ASSERT_EQ(GameStatus::CurrentScreen, "MainMenuPanel");
        }
        MainMenu* menu = MainMenu::Instance.get();
        ASSERT_NE(menu, nullptr);
        const int counted = menu->AdsCounter;
        const int visits = GameStatus::GamePlayVisits;
        engine::SceneObject* gun = GunHandler::Find()->CurrentGun();
        ASSERT_NE(gun, nullptr);
        h().Step(20); // the stand turns
        const glm::vec3 p =
            engine::Camera::main(world())->WorldToScreenPoint(gun->transform().position());
        if (c.touch) {
            ASSERT_TRUE(h().TouchBegin(p.x, p.y));
            ASSERT_TRUE(h().TouchEnd());
        } else {
            ASSERT_TRUE(h().Tap(p.x, p.y));
        }
        h().Advance(0.5f);
        EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
        for (const char* menuPanel : {"MainMenuPanel", "SelectWeaponPanel"})
            EXPECT_FALSE(h().Find(std::string("BackCanvas/") + menuPanel)->activeSelf())
                << menuPanel << " is hidden";
        engine::SceneObject* holder = world().Find("GunHolder");
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->GetComponent<Rotator>()->enabled()) << "the stand stopped";
        const glm::quat still = holder->transform().rotation();
        h().Step(10);
        EXPECT_EQ(holder->transform().rotation(), still);
        ASSERT_NE(engine::Camera::main(world()), nullptr);
        EXPECT_EQ(engine::Camera::main(world())->gameObject().name(), "CloseCamera")
            << "the M79's distance";
        EXPECT_EQ(menu->AdsCounter, counted + 1) << "the selection is paced";
        EXPECT_EQ(GameStatus::GamePlayVisits, visits + 1);
        int icons = 0;
        for (int k = 1; k <= 15; ++k) {
            engine::SceneObject* icon =
                h().Find("Canvas/HudPanel/BulletHolder/Bullet" + std::to_string(k));
            icons += icon && icon->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(icons, 1) << "one cartridge icon for the M79's one round";
        EXPECT_EQ(UnexpectedErrors(h().log()), "");
    }
}

// Whichever road brings a gun up — picked on the stand, next, previous, a weapon button after
// going back — it faces the board, whatever the rotate controls turned the stand to before:
// its line of fire meets the target.
TEST_F(GamePlayStageTest, EveryRoadToAGunBringsItUpFacingTheBoard) {
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    engine::SceneObject* board = world().Find("Target");
    ASSERT_TRUE(physics && board);
    const auto aimsAtTheBoard = [&]() -> ::testing::AssertionResult {
        h().Step(2); // physics sees the shown gun where it stands
        engine::SceneObject* muzzle = world().FindWithTag("FiringPosition");
        if (!muzzle)
            return ::testing::AssertionFailure() << "no firing point shown";
        engine::RaycastHit hit;
        if (!physics->Raycast(muzzle->transform().position(), muzzle->transform().forward(),
                              1000.0f, hit) ||
            !hit.transform || &hit.transform->gameObject() != board)
            return ::testing::AssertionFailure()
                   << "the line of fire misses the board (meets "
                   << (hit.transform ? hit.transform->gameObject().name() : std::string("nothing"))
                   << ", from " << muzzle->parent()->parent()->name() << " at "
                   << muzzle->transform().position().x << "," << muzzle->transform().position().y
                   << "," << muzzle->transform().position().z << " index " << GunHandler::index
                   << ")";
        return ::testing::AssertionSuccess();
    };
    const auto turnTheStand = [&] {
        ASSERT_TRUE(h().Down("RotateLeftButton"));
        h().Advance(1.0f); // 100 degrees
        ASSERT_TRUE(h().Up("RotateLeftButton"));
        EXPECT_FALSE(aimsAtTheBoard()) << "the turn took the gun off the board";
    };

    // On the stand, from the menu: the pick stops the turntable with the gun at rest.
    engine::SceneObject* gun = GunHandler::Find()->CurrentGun();
    ASSERT_NE(gun, nullptr);
    h().Step(30);
    TapAt(gun->transform().position());
    h().Advance(1.0f);
    ASSERT_EQ(GameStatus::CurrentScreen, "HudPanel");
    EXPECT_TRUE(aimsAtTheBoard()) << "picked on the stand";
    const char* roads[][3] = {{"NextGunButton", nullptr, nullptr},
                              {"PreviousGunButton", nullptr, nullptr},
                              {"BackButton", "PistolCategoryButton", "Weapon8"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road[0]);
        turnTheStand();
        for (const char* control : road)
            if (control) {
                ASSERT_TRUE(h().Click(control)) << control;
                h().Advance(1.1f);
            }
        EXPECT_TRUE(aimsAtTheBoard());
    }
    EXPECT_EQ(UnexpectedErrors(h().log()), "");
}

} // namespace
} // namespace game::test
