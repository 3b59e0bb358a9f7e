/*
 * Builds a rack of plain objects in a headless world, runs one frame and checks which gun is
 * shown, which camera is on and what the registry reports. The static GunHandler::index links the
 * parts: the rack moves it, and Variable uses it to pick a gun's name and camera. Several tests
 * therefore write the index directly, to drive the registry without the rack. The last test needs
 * no world and checks the weapon table alone.
 */
#include "game/controls/dynamic_button_click.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class GunRackTest : public GameFixture {
protected:
    // Call it once per test, because guns is appended to and not cleared. The closing Step runs
    // the first frame, so anything that frame must see, such as a preset index, has to be set
    // before the call.
    void BuildRack(int gunCount) {
        auto& gorlin = Make("Gorlin");
        for (int i = 0; i < gunCount; ++i)
            guns.push_back(&Make("Gun" + std::to_string(i), &gorlin));
        rack = &gorlin.AddComponent<GunHandler>();
        for (auto* g : guns)
            rack->guns.emplace_back(g);
        auto& handler = Make("ButtonHandler");
        auto& dispatcher = handler.AddComponent<DynamicButtonClick>();
        // The cameras are left active here and the first frame does not switch them, so a test can
        // tell an untouched rig (several on) from a switched one (exactly one on).
        close = &Make("CloseCamera");
        medium = &Make("MediumCamera");
        far = &Make("FarCamera");
        dispatcher.CloseCamera = close;
        dispatcher.MediumCamera = medium;
        dispatcher.FarCamera = far;
        h().Step();
    }
    // Returns -1 when no gun is shown. With two shown it records a failure but scans on, and
    // returns the higher index.
    int ActiveGun() {
        int active = -1;
        for (std::size_t i = 0; i < guns.size(); ++i)
            if (guns[i]->activeSelf()) {
                EXPECT_EQ(active, -1) << "two guns shown";
                active = static_cast<int>(i);
            }
        return active;
    }

public:
    // Public because the tests form pointers to these members, which a derived test class may not
    // do with protected ones.
    std::vector<engine::SceneObject*> guns;
    GunHandler* rack = nullptr;
    engine::SceneObject* close = nullptr;
    engine::SceneObject* medium = nullptr;
    engine::SceneObject* far = nullptr;
};

TEST_F(GunRackTest, NextAndPreviousWrapAround) {
    BuildRack(17);
    EXPECT_EQ(ActiveGun(), 0);
    // Starts from the last of 17 guns, so next goes 16 to 0 and previous goes 0 back to 16.
    rack->ShowGun(16);
    rack->NextGun();
    EXPECT_EQ(GunHandler::index, 0);
    EXPECT_EQ(ActiveGun(), 0);
    rack->PreviousGun();
    EXPECT_EQ(GunHandler::index, 16);
    EXPECT_EQ(ActiveGun(), 16);
    rack->ShowGun(5);
    EXPECT_EQ(ActiveGun(), 5);
    EXPECT_EQ(rack->CurrentGun(), guns[5]);
    EXPECT_EQ(rack->GetCurrentGunIndex(), 5);
}

TEST_F(GunRackTest, SingleGunRackStaysOnIt) {
    BuildRack(1);
    rack->NextGun();
    EXPECT_EQ(GunHandler::index, 0);
    rack->PreviousGun();
    EXPECT_EQ(GunHandler::index, 0);
    EXPECT_EQ(ActiveGun(), 0);
}

TEST_F(GunRackTest, FirstFrameShowsGunZeroAndKeepsTheIndex) {
    // Set before the first frame, which shows gun 0 but leaves the index at 7, so CurrentGun and
    // the visible gun differ here.
    GunHandler::index = 7;
    BuildRack(17);
    EXPECT_EQ(ActiveGun(), 0);
    EXPECT_EQ(rack->CurrentGun(), guns[7]);
}

TEST_F(GunRackTest, OutOfRangeShowLogsAndShowsNothing) {
    BuildRack(3);
    // Valid indices are 0 to 2. A bad one hides the gun shown before and leaves no current gun.
    rack->ShowGun(9);
    EXPECT_EQ(ActiveGun(), -1);
    EXPECT_EQ(rack->CurrentGun(), nullptr);
    EXPECT_GE(h().ErrorCount(), 1);
}

TEST_F(GunRackTest, GunNameSwitchesTheCameraRig) {
    BuildRack(17);
    struct Case {
        int index;
        const char* name;
        engine::SceneObject* GunRackTest::*camera;
    };
    const Case cases[] = {{10, "Gatlin Minigun", &GunRackTest::far},
                          {0, "Sawed Off M79", &GunRackTest::close},
                          {2, "Suppressed AK 47", &GunRackTest::medium}};
    for (const Case& c : cases) {
        // Only the index changes, so the camera switch must come from the GetCurrentGunName call
        // itself.
        GunHandler::index = c.index;
        EXPECT_EQ(Variable::GetCurrentGunName(), std::optional<std::string>(c.name));
        for (auto* cam : {close, medium, far})
            EXPECT_EQ(cam->activeSelf(), cam == this->*c.camera) << c.name;
    }
    // One past the last row, 16. The medium camera is still on from the previous case.
    GunHandler::index = 17;
    EXPECT_EQ(Variable::GetCurrentGunName(), std::nullopt);
    EXPECT_TRUE(medium->activeSelf()) << "no row: nothing switched";
    EXPECT_FALSE(close->activeSelf());
}

// Reading or writing the registry switches nothing; its one-time start (run by the first gun
// selection) fills the description and switches the rig, once per run.
TEST_F(GunRackTest, ReadsSwitchNothingTheStartSwitchesTheRigOnce) {
    BuildRack(17);
    GunHandler::index = 14;
    EXPECT_TRUE(Variable::Single());
    EXPECT_EQ(Variable::GunInfo(), "");
    EXPECT_TRUE(far->activeSelf() && close->activeSelf()) << "a read switches nothing";
    Variable::Initialise(world());
    EXPECT_EQ(Variable::GunInfo(), "MG 42");
    EXPECT_TRUE(far->activeSelf());
    EXPECT_FALSE(close->activeSelf());
    // Turned on by hand so that a second start would show: it would switch the rig again and leave
    // one camera on.
    close->SetActive(true);
    GunHandler::index = 0;
    Variable::Initialise(world());
    EXPECT_EQ(Variable::GunInfo(), "MG 42") << "once per run";
    EXPECT_TRUE(close->activeSelf() && far->activeSelf());
    FireModeSelector::SetMode(FireMode::Semi);
    EXPECT_TRUE(Variable::Semi() && !Variable::Single() && !Variable::Burst());
}

TEST(WeaponTableTest, SeventeenRowsAsDeclared) {
    const std::pair<const char*, const char*> names[] = {
        {"Weapon1", "Sawed Off M79"},    {"Weapon2", "SRS A1"},
        {"Weapon3", "Suppressed AK 47"}, {"Weapon4", "KG 99 Suppressed"},
        {"Weapon5", "Jack Hammer"},      {"Weapon6", "Mossberg 500 Cruiser"},
        {"Weapon7", "Cobray Striker"},   {"Weapon8", "500 Magnum"},
        {"Weapon9", "Walter P22"},       {"Weapon10", "PDR"},
        {"Weapon11", "Gatlin Minigun"},  {"Weapon12", "M64C"},
        {"Weapon13", "Crossbow"},        {"Weapon14", "Desert Eagle 9mm"},
        {"Weapon15", "MG 42"},           {"Weapon16", "Sub Machine Gun"},
        {"Weapon17", "Wind Runner M96"}};
    const CameraDistance cams[] = {
        CameraDistance::Close,  CameraDistance::Medium, CameraDistance::Medium,
        CameraDistance::Medium, CameraDistance::Medium, CameraDistance::Medium,
        CameraDistance::Medium, CameraDistance::Close,  CameraDistance::Close,
        CameraDistance::Medium, CameraDistance::Far,    CameraDistance::Medium,
        CameraDistance::Medium, CameraDistance::Close,  CameraDistance::Far,
        CameraDistance::Medium, CameraDistance::Far};
    for (int i = 0; i < 17; ++i) {
        const WeaponRow* row = FindWeaponRow(names[i].first);
        ASSERT_NE(row, nullptr) << names[i].first;
        EXPECT_EQ(row->rackIndex, i);
        EXPECT_EQ(row->displayName, names[i].second);
        EXPECT_EQ(row->camera, cams[i]) << names[i].first;
        // Rows count from 0, so these are "Weapon11" and "Weapon12".
        const bool semi = i == 10 || i == 11;
        EXPECT_EQ(row->label, semi ? "SEMI" : "SINGLE");
        EXPECT_EQ(row->single, !semi);
        EXPECT_EQ(row->semi, semi);
        EXPECT_FALSE(row->burst);
    }
    // Lookup is case-sensitive, and both lookups return null outside the 17 rows.
    EXPECT_EQ(FindWeaponRow("weapon1"), nullptr);
    EXPECT_EQ(FindWeaponRow("Weapon18"), nullptr);
    EXPECT_EQ(WeaponRowForIndex(17), nullptr);
    EXPECT_EQ(WeaponRowForIndex(-1), nullptr);
}

} // namespace
} // namespace game::test
