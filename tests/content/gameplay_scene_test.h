// A fixture on the shipped "GamePlay" scene, loaded headless at the main menu (optionally with
// the shipped ad networks), and a player's tap on a control followed by the frames its action
// takes.
#pragma once

#include "engine/scene/scene_manager.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {

class GamePlaySceneTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        if (withAds_)
            AddShippedAdNetworks(world());
        ASSERT_TRUE(world().GetSystem<engine::SceneManager>()->LoadSceneNow("GamePlay"));
        h().Step(2);
    }
    /// Clicks the control, then runs the action's frame and the HUD's.
    void Tap(const std::string& control) {
        ASSERT_TRUE(h().Click(control)) << control;
        h().Step(3);
    }

    /// Set in a derived fixture's constructor: the scene loads with the shipped ad networks.
    bool withAds_ = false;
};

} // namespace game::test
