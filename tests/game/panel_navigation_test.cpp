/*
 * Covers how GameStatus finds panels by name and switches screens over two canvases built by the
 * fixture. A lookup goes from a canvas name to one of its direct children; a switch hides the
 * panels of both canvases, shows the one asked for and records its name in the static
 * CurrentScreen. Since that name is shared by all users of GameStatus, the missing-panel test
 * first sets a known screen.
 */
#include "game/state/game_status.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class PanelNavigationTest : public GameFixture {
protected:
    // Creation order is part of the fixture, as tests address panels by index: under BackCanvas 1
    // is SettingPanel and 2 is ExitPanel, under Canvas 0 is HudPanel and 1 is LoadingPanel.
    PanelNavigationTest() {
        canvas = &Make("Canvas");
        back = &Make("BackCanvas");
        for (const char* name : {"HudPanel", "LoadingPanel"})
            Make(name, canvas);
        for (const char* name :
             {"MainMenuPanel", "SettingPanel", "ExitPanel", "SelectWeaponPanel", "GamePlayPanel"})
            Make(name, back);
    }

    int ActiveChildren(engine::SceneObject& parent) {
        int n = 0;
        // Reads each child's own flag, so the count does not depend on whether the canvas itself
        // is active.
        for (int i = 0; i < parent.childCount(); ++i)
            n += parent.GetChild(i)->activeSelf() ? 1 : 0;
        return n;
    }

    engine::SceneObject* canvas;
    engine::SceneObject* back;
};

TEST_F(PanelNavigationTest, ChildLookupIsExactDirectAndFirstInOrder) {
    engine::SceneObject* hud = canvas->GetChild(0);
    Make("FireButton", hud);
    auto& twin = Make("HudPanel", canvas);
    EXPECT_EQ(GameStatus::GetChild("Canvas", "HudPanel"), hud) << "the earlier of two twins";
    EXPECT_NE(GameStatus::GetChild("Canvas", "HudPanel"), &twin);
    EXPECT_EQ(GameStatus::GetChild("Canvas", "hudpanel"), nullptr) << "case matters";
    EXPECT_EQ(GameStatus::GetChild("Canvas", "FireButton"), nullptr)
        << "grandchildren are not children";
    // With one argument the canvas is taken to be "Canvas"; with two, the first names it.
    EXPECT_EQ(GameStatus::GetCanvasPanel("HudPanel"), hud);
    EXPECT_EQ(GameStatus::GetCanvasPanel("BackCanvas", "ExitPanel"), back->GetChild(2));
    EXPECT_EQ(GameStatus::GetChildren("BackCanvas").size(), 5u);
}

TEST_F(PanelNavigationTest, InactivePanelsAreFoundButAnInactiveParentIsNot) {
    canvas->GetChild(1)->SetActive(false);
    EXPECT_EQ(GameStatus::GetCanvasPanel("LoadingPanel"), canvas->GetChild(1));
    canvas->SetActive(false);
    EXPECT_EQ(GameStatus::GetCanvasPanel("LoadingPanel"), nullptr);
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(PanelNavigationTest, ScreenSwitchLeavesExactlyOnePanel) {
    engine::SceneObject* setting = GameStatus::SetCanvasScreen("BackCanvas", "SettingPanel");
    ASSERT_EQ(setting, back->GetChild(1));
    EXPECT_TRUE(setting->activeSelf());
    EXPECT_EQ(ActiveChildren(*canvas), 0) << "the HUD goes too";
    EXPECT_EQ(ActiveChildren(*back), 1);
    EXPECT_EQ(GameStatus::CurrentScreen, "SettingPanel");

    engine::SceneObject* hud = GameStatus::SetCanvasScreen("HudPanel");
    ASSERT_EQ(hud, canvas->GetChild(0));
    EXPECT_EQ(ActiveChildren(*back), 0);
    EXPECT_EQ(ActiveChildren(*canvas), 1);
    EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
}

TEST_F(PanelNavigationTest, SwitchToAMissingPanelHidesAllAndKeepsTheScreenName) {
    GameStatus::SetCanvasScreen("HudPanel");
    // Hiding is not undone when the lookup fails, so nothing is visible although CurrentScreen
    // still names the HUD.
    EXPECT_EQ(GameStatus::SetCanvasScreen("BackCanvas", "PausedPanel"), nullptr);
    EXPECT_EQ(ActiveChildren(*canvas) + ActiveChildren(*back), 0);
    EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
    EXPECT_EQ(h().ErrorCount(), 1);
}

TEST_F(PanelNavigationTest, HidingAnEmptyOrMissingCanvasDoesNothing) {
    Make("Empty");
    GameStatus::HideAllCanvasPanels("Empty");
    GameStatus::HideAllCanvasPanels("Nowhere");
    EXPECT_EQ(h().ErrorCount(), 0);
    // Both panels of the other canvas stay active, so neither call spills over to it.
    EXPECT_EQ(ActiveChildren(*canvas), 2);
}

} // namespace
} // namespace game::test
