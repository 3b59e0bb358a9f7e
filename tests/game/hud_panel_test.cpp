// HudPanel: the count text, the one-shot selection flag (camera rig and pacing on the next
// shown frame), and a raised flag waiting while the panel is hidden.
#include "engine/sequence/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/controls/dynamic_button_click.h"
#include "game/hud/hud_panel.h"
#include "game/menus/main_menu.h"
#include "game/weapons/ammo.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// The pointers are null and guns is empty until BuildScene runs; menu stays null unless
// AddMainMenu is called too.
class HudPanelTest : public GameFixture {
protected:
    // Canvas/HudPanel with its fire controls and count, a rack of `gunCount` guns and the
    // dispatcher's camera rig.
    void BuildScene(int gunCount) {
        // No frame is run in here, so a test can still set the index, add a Player or rename an
        // object before the panel's first frame.
        auto& canvas = Make("Canvas");
        hudObject = &Make("HudPanel", &canvas);
        Make("SingleSemiButton", hudObject);
        Make("FireButton", hudObject).AddComponent<engine::Image>();
        auto& holder = Make("BulletHolder", hudObject);
        ammoText = &Make("Ammo", &holder).AddComponent<engine::Text>();
        Make("ReloadButton", hudObject).SetActive(false);
        // Added after its children, so the buttons, the holder and the count text already exist
        // when the panel is created.
        hud = &hudObject->AddComponent<HudPanel>();

        auto& gorlin = Make("Gorlin");
        rack = &gorlin.AddComponent<GunHandler>();
        for (int i = 0; i < gunCount; ++i) {
            auto& gun = Make("Gun" + std::to_string(i), &gorlin);
            guns.push_back(&gun);
            rack->guns.emplace_back(&gun);
        }
        auto& dispatcher = Make("ButtonHandler").AddComponent<DynamicButtonClick>();
        dispatcher.CloseCamera = close = &Make("CloseCamera");
        dispatcher.MediumCamera = medium = &Make("MediumCamera");
        dispatcher.FarCamera = far = &Make("FarCamera");
    }
    // Kept apart from BuildScene so that a test can run without a menu, where each handled
    // selection logs an error.
    void AddMainMenu() { menu = &Make("MainMenu").AddComponent<MainMenu>(); }
    // Matches on the message text, so unrelated errors do not count. Each entry adds 0 or 1.
    int MainMenuErrors() {
        int n = 0;
        for (const auto& e : h().log().Entries())
            n += e.level == engine::LogLevel::Error &&
                 e.text.find("no main menu") != std::string::npos;
        return n;
    }
    // Null means either that no camera is on or that more than one is, so comparing with a camera
    // checks that it is on and the others are off.
    engine::SceneObject* OnlyActiveCamera() {
        engine::SceneObject* active = nullptr;
        for (auto* cam : {close, medium, far})
            if (cam->activeSelf()) {
                if (active)
                    return nullptr;
                active = cam;
            }
        return active;
    }

public:
    engine::SceneObject* hudObject = nullptr;
    HudPanel* hud = nullptr;
    engine::Text* ammoText = nullptr;
    GunHandler* rack = nullptr;
    std::vector<engine::SceneObject*> guns;
    engine::SceneObject* close = nullptr;
    engine::SceneObject* medium = nullptr;
    engine::SceneObject* far = nullptr;
    MainMenu* menu = nullptr;
};

TEST_F(HudPanelTest, FirstShownFrameHandlesTheFlagOnce) {
    BuildScene(17);
    AddMainMenu();
    EXPECT_TRUE(hud->reloadPending()) << "raised at creation";
    h().Step();
    EXPECT_FALSE(hud->reloadPending());
    EXPECT_EQ(OnlyActiveCamera(), close) << "gun 0 is a close-camera gun";
    EXPECT_EQ(menu->AdsCounter, 2) << "menu's first frame sets 1, the HUD's handling adds 1";
    // Three more frames with no new selection must leave the counter at 2.
    h().Step(3);
    EXPECT_EQ(menu->AdsCounter, 2) << "handled once, not every frame";
}

TEST_F(HudPanelTest, SelectionSwitchesTheCameraRigOnTheNextFrame) {
    BuildScene(17);
    AddMainMenu();
    h().Step();
    struct Case {
        int rackIndex;
        engine::SceneObject* HudPanelTest::*camera;
    };
    const Case cases[] = {{10, &HudPanelTest::far}, // "Weapon11", the minigun
                          {2, &HudPanelTest::medium},
                          {7, &HudPanelTest::close},
                          {16, &HudPanelTest::far}};
    // Starts at 2 after the first frame and goes up by one per selection, so the four cases end at
    // 6.
    int counter = menu->AdsCounter;
    for (const Case& c : cases) {
        rack->ShowGun(c.rackIndex);
        // ShowGun changes the gun but does not raise the flag; this call does, and the next frame
        // acts on it.
        hud->OnGunSelected();
        h().Step();
        EXPECT_EQ(OnlyActiveCamera(), this->*c.camera) << "rack index " << c.rackIndex;
        EXPECT_EQ(menu->AdsCounter, ++counter);
    }
}

TEST_F(HudPanelTest, NextGunWithoutSelectionLeavesTheRig) {
    BuildScene(17);
    AddMainMenu();
    h().Step();
    // Gun 10 uses the far camera, so a rig that followed the index would leave the close one.
    rack->ShowGun(10);
    h().Step();
    EXPECT_EQ(OnlyActiveCamera(), close) << "only a raised flag switches the rig";
    EXPECT_EQ(menu->AdsCounter, 2);
}

TEST_F(HudPanelTest, RaisedFlagWaitsWhileThePanelIsHidden) {
    BuildScene(17);
    AddMainMenu();
    h().Step();
    hudObject->SetActive(false);
    rack->ShowGun(10);
    hud->OnGunSelected();
    // Five hidden frames must neither clear the flag nor count: once shown again, the counter goes
    // from 2 to 3, not up by one for each frame missed.
    h().Step(5);
    EXPECT_TRUE(hud->reloadPending());
    EXPECT_EQ(OnlyActiveCamera(), close);
    EXPECT_EQ(menu->AdsCounter, 2);
    hudObject->SetActive(true);
    h().Step();
    EXPECT_FALSE(hud->reloadPending());
    EXPECT_EQ(OnlyActiveCamera(), far);
    EXPECT_EQ(menu->AdsCounter, 3);
}

// A shot fired from a sequence (as a press sequence fires) comes after every Update; the count
// still shows it on that frame.
engine::Sequence SpendOneNextFrame(Player* player) {
    // The wait moves the shot into the next frame's sequence phase. The player is held by raw
    // pointer, so it must outlive the sequence.
    co_await engine::NextFrame();
    player->DecreaseAmmo();
}

TEST_F(HudPanelTest, TheCountShowsAShotOnTheFrameOfTheShot) {
    BuildScene(2);
    auto& player = guns[0]->AddComponent<Player>();
    // Set before the first frame, which is when the count is expected to pick it up as "x 5".
    player.chamber = 5;
    h().Step();
    ASSERT_EQ(ammoText->text, "x 5");
    hud->StartSequence(SpendOneNextFrame(&player));
    h().Step();
    EXPECT_EQ(player.GetAmmo(), 4);
    EXPECT_EQ(ammoText->text, "x 4") << "written after the frame's sequences";
}

// The bar fits the magazine: the count follows the last icon the gun can show and the bar ends
// after it (the scene's spacing: icons 30 wide every 38 from 24, the count 170 wide).
TEST_F(HudPanelTest, TheBarFitsTheMagazine) {
    BuildScene(3);
    engine::SceneObject* holder = hudObject->FindDescendant("BulletHolder");
    auto& holderRect = holder->AddComponent<engine::RectTransform>();
    holderRect.SetSizeDelta({790, 112});
    auto& countRect = ammoText->gameObject().AddComponent<engine::RectTransform>();
    // The starting position 612 and bar width 790 are each 2 more than the fitted values for a
    // full bar, so even the 15-icon case proves that the panel wrote the layout.
    countRect.SetAnchoredPosition({612, 0});
    countRect.SetSizeDelta({170, 100});
    // The last icon starts at 24 + 38 * 14 = 556 and ends at 586.
    for (int k = 0; k < 15; ++k) {
        auto& icon = Make("Bullet" + std::to_string(k + 1), holder);
        auto& rt = icon.AddComponent<engine::RectTransform>();
        rt.SetAnchoredPosition({24.0f + 38.0f * static_cast<float>(k), 0});
        rt.SetSizeDelta({30, 80});
    }
    struct Case {
        int chamber;
        float countX, barWidth;
    };
    // 1 icon: it ends at 54; 6: at 244; 15 and more: at 586 (the scene's own bar).
    const Case cases[] = {{1, 78, 256}, {6, 268, 446}, {15, 610, 788}, {100, 610, 788}};
    for (int g = 0; g < 3; ++g)
        guns[static_cast<std::size_t>(g)]->AddComponent<Player>();
    int gun = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chamber);
        gun = (gun + 1) % 3; // a change of gun refits the bar
        // Written before the switch, so the refit reads the new magazine size. The guns go 1, 2,
        // 0, 1, so the last case reuses gun 1 with 100 in place of 1.
        guns[static_cast<std::size_t>(gun)]->GetComponent<Player>()->chamber = c.chamber;
        rack->ShowGun(gun);
        h().Step();
        EXPECT_FLOAT_EQ(countRect.anchoredPosition().x, c.countX);
        EXPECT_FLOAT_EQ(holderRect.sizeDelta().x, c.barWidth);
        EXPECT_FLOAT_EQ(holderRect.sizeDelta().y, 112.0f) << "the height stays";
    }
}

// The icons show what the current gun fires and switch with the gun; a gun that names no icon
// gets the scene's own sprite back, not the previous gun's.
TEST_F(HudPanelTest, TheIconsShowTheCurrentGunsAmmunition) {
    BuildScene(3);
    engine::SceneObject* holder = hudObject->FindDescendant("BulletHolder");
    holder->AddComponent<engine::RectTransform>();
    ammoText->gameObject().AddComponent<engine::RectTransform>();
    const auto sceneIcon = engine::Sprite::Solid(4, 12, engine::Color{1, 1, 1, 1}, "Scene");
    std::vector<engine::Image*> icons;
    for (int k = 0; k < HudPanel::kMaxIcons; ++k) {
        auto& icon = Make("Bullet" + std::to_string(k + 1), holder);
        icon.AddComponent<engine::RectTransform>();
        icons.push_back(&icon.AddComponent<engine::Image>());
        icons.back()->sprite = sceneIcon;
    }
    const auto shell = engine::Sprite::Solid(4, 12, engine::Color{1, 0, 0, 1}, "Shell");
    const auto round = engine::Sprite::Solid(4, 12, engine::Color{1, 1, 0, 1}, "Round");
    // All guns hold 6, so only the sprite differs between them. The loop below still checks every
    // icon, including those past the sixth.
    for (auto* gun : guns)
        gun->AddComponent<Player>().chamber = 6;
    guns[0]->AddComponent<Ammo>().icon = shell;
    guns[1]->AddComponent<Ammo>().icon = round;
    // Has an Ammo but leaves its icon unset, which is the fallback case.
    guns[2]->AddComponent<Ammo>();
    struct Case {
        int gun;
        // Compared by identity, not by look; the sprites stay owned by the locals above.
        const engine::Sprite* shown;
    };
    // Gun 2 follows gun 1 to show that the round icon does not linger, and gun 0 comes back last
    // to show that the fallback does not stick either.
    const Case cases[] = {
        {0, shell.get()}, {1, round.get()}, {2, sceneIcon.get()}, {0, shell.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        rack->ShowGun(c.gun);
        h().Step();
        for (const engine::Image* icon : icons)
            EXPECT_EQ(icon->sprite.get(), c.shown);
    }
}

TEST_F(HudPanelTest, NoMainMenuStillSwitchesTheRigWithOneErrorPerSelection) {
    BuildScene(17);
    // Set before the first frame, whose raised flag then switches to gun 14's far camera. No menu
    // is added, so that same handling logs the first error.
    GunHandler::index = 14;
    h().Step();
    EXPECT_EQ(OnlyActiveCamera(), far);
    EXPECT_EQ(MainMenuErrors(), 1) << "no main menu: not paced";
    EXPECT_FALSE(hud->reloadPending());
    h().Step(2);
    EXPECT_EQ(MainMenuErrors(), 1);
    hud->OnGunSelected();
    h().Step();
    EXPECT_EQ(MainMenuErrors(), 2);
}

TEST_F(HudPanelTest, MissingCountTextIsReportedOnceAndTheFlagStillHandled) {
    BuildScene(3);
    // With a menu present, the missing text is the only error left to log, so the total can be
    // checked exactly.
    AddMainMenu();
    // Renamed before the first frame, so the panel's search by name finds no count text. Four
    // frames must still give a single error.
    ammoText->gameObject().SetName("Ammo2");
    h().Step(4);
    EXPECT_EQ(h().log().ErrorCount(), 1);
    EXPECT_FALSE(hud->reloadPending());
}

TEST_F(HudPanelTest, CountTextIsXSpaceAndTheCount) {
    BuildScene(2);
    AddMainMenu();
    // Only gun 1 has a Player, so the first frame runs with a current gun that has none.
    auto& player = guns[1]->AddComponent<Player>();
    h().Step();
    rack->ShowGun(1);
    struct Case {
        int chamber;
        const char* text;
    };
    // Zero is written out rather than left blank, and 100 is shown in full although the icons stop
    // at 15.
    const Case cases[] = {{15, "x 15"}, {7, "x 7"}, {0, "x 0"}, {100, "x 100"}};
    for (const Case& c : cases) {
        player.chamber = c.chamber;
        // Refills the count from the new chamber size, so a chamber of 7 reads "x 7" on the next
        // frame.
        player.ReloadChamber();
        h().Step();
        EXPECT_EQ(ammoText->text, c.text);
    }
    // The holder is hidden in the reload state; the count is still kept up to date.
    hudObject->FindDescendant("BulletHolder")->SetActive(false);
    // Differs from the last case's 100, so the text can only read "x 6" if it was written while
    // the holder was hidden.
    player.chamber = 6;
    player.ReloadChamber();
    h().Step();
    EXPECT_EQ(ammoText->text, "x 6");
    hudObject->SetActive(false);
    // The player now holds 5, but the text keeps the 6 written before the panel was hidden.
    player.chamber = 5;
    player.ReloadChamber();
    h().Step();
    EXPECT_EQ(ammoText->text, "x 6") << "a hidden panel writes nothing";
}

} // namespace
} // namespace game::test
