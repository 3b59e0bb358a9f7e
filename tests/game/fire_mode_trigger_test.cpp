// The fire triggers: the dispatcher's fire trigger by mode, the HUD fire control's press and
// release through ButtonHandler, the minigun's barrel, and next/previous through ButtonHandler.
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/weapon_table.h"
#include "tests/game/player_scene.h"

namespace game::test {
namespace {

// Fires guns on a rack of eleven and reads back the ammunition counts, the fire control's look and
// the barrel's enabled flag. BuildWithMinigun has to run first, as it fills barrel, on and off and
// clears the log. A test then picks the mode through the static Variable, pulls a trigger through
// FireModeSelector or handler, and advances the harness, because bursts, held fire and the end of
// a spin come only as time passes.
class FireModeTriggerTest : public PlayerFixture {
protected:
    /// Eleven guns, so that rack index 10 (the minigun) exists; its barrel starts still.
    void BuildWithMinigun(GunSpec minigun) {
        std::vector<GunSpec> specs(11);
        specs[kMinigunIndex] = minigun;
        Build(specs);
        auto& barrelObject = Make("Barrel", guns[kMinigunIndex]);
        barrel = &barrelObject.AddComponent<MinigunBarrel>();
        barrel->SetEnabled(false);
        auto* resources = world().GetSystem<engine::Resources>();
        // The tests compare fireImage->sprite with these two pointers, so these same objects have
        // to be the ones registered below.
        on = engine::Sprite::Solid(2, 2, {}, "Texture/FireButtonOn");
        off = engine::Sprite::Solid(2, 2, {}, "Texture/FireButtonOff");
        resources->Add("Texture/FireButtonOn", on);
        resources->Add("Texture/FireButtonOff", off);
        // One frame for the new components to start; the log is cleared after it, so messages from
        // the setup do not count in a test.
        h().Step();
        h().log().Clear();
    }
    /// The barrel's turn about z, in degrees.
    float BarrelTurn() {
        // atan2 gives -180 to 180 degrees, so a larger turn wraps: 200 would read as -160.
        const glm::vec3 r = barrel->transform().right();
        return glm::degrees(std::atan2(r.y, r.x));
    }

    MinigunBarrel* barrel = nullptr;
    std::shared_ptr<engine::Sprite> on, off;
};

TEST_F(FireModeTriggerTest, FireTriggerByMode) {
    struct Case {
        const char* name;
        FireMode mode;
        int ammoAtOnce; // right after the press
        int ammoLater;  // once a burst interval has passed
    };
    const Case cases[] = {
        {"single fires once", FireMode::Single, 14, 14},
        {"burst starts a burst", FireMode::Burst, 15, 10},
        {"semi fires nothing", FireMode::Semi, 15, 15},
    };
    BuildWithMinigun(GunSpec{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player().burstRate = 0.05f;
        player().ReloadChamber();
        LetClipsEnd();
        FireModeSelector::SetMode(c.mode);
        FireModeSelector::Fire1(*handler);
        EXPECT_EQ(player().GetAmmo(), c.ammoAtOnce);
        h().Advance(1.0f);
        EXPECT_EQ(player().GetAmmo(), c.ammoLater);
        EXPECT_FALSE(barrel->enabled()) << "the barrel is the minigun's only";
    }
    EXPECT_EQ(h().ErrorCount(), 0);
}

TEST_F(FireModeTriggerTest, MinigunTriggerSpinsTheBarrelForAMoment) {
    BuildWithMinigun(GunSpec{.semi = true});
    rack->ShowGun(kMinigunIndex);
    h().Step();
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "single" : "semi: fires nothing, still spins");
        FireModeSelector::SetMode(single ? FireMode::Single : FireMode::Semi);
        FireModeSelector::Fire1(*handler);
        EXPECT_TRUE(barrel->enabled());
        h().Advance(0.6f);
        EXPECT_TRUE(barrel->enabled());
        const float turned = BarrelTurn();
        EXPECT_GT(turned, 50.0f);
        h().Advance(0.2f);
        EXPECT_FALSE(barrel->enabled());
        const float stopped = BarrelTurn();
        h().Advance(0.5f);
        EXPECT_NEAR(BarrelTurn(), stopped, 1e-4f);
        barrel->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(player(kMinigunIndex).GetAmmo(), 14);
}

// The minigun put away within its spin (the next gun, the menu): the barrel still stops, with
// no error, so it is not found spinning when the minigun comes back.
TEST_F(FireModeTriggerTest, MinigunPutAwayMidSpinStillStopsItsBarrel) {
    BuildWithMinigun(GunSpec{});
    rack->ShowGun(kMinigunIndex);
    h().Step();
    FireModeSelector::SetMode(FireMode::Single);
    FireModeSelector::Fire1(*handler);
    ASSERT_TRUE(barrel->enabled());
    h().Advance(0.2f);
    guns[kMinigunIndex]->SetActive(false);
    h().Advance(0.7f);
    EXPECT_FALSE(barrel->enabled());
    EXPECT_EQ(h().ErrorCount(), 0);
    // A scene without any barrel still says so.
    world().Destroy(&barrel->gameObject());
    h().Step();
    MinigunBarrel::SetFirstSpinning(world(), false);
    EXPECT_EQ(h().ErrorCount(), 1);
}

TEST_F(FireModeTriggerTest, HoldingTheFireControlSpinsTheMinigunWhileHeld) {
    BuildWithMinigun(GunSpec{.semi = true, .semiRate = 0.05f});
    rack->ShowGun(kMinigunIndex);
    FireModeSelector::SetMode(FireMode::Semi);
    h().Step();
    handler->OnPointerDown();
    EXPECT_FALSE(fireControl->interactable);
    EXPECT_EQ(fireImage->sprite, on);
    h().Advance(1.0f);
    EXPECT_TRUE(barrel->enabled());
    EXPECT_LT(player(kMinigunIndex).GetAmmo(), 15);
    handler->OnPointerUp();
    EXPECT_TRUE(fireControl->interactable);
    EXPECT_EQ(fireImage->sprite, off);
    EXPECT_FALSE(barrel->enabled());
    const int left = player(kMinigunIndex).GetAmmo();
    h().Advance(1.0f);
    EXPECT_EQ(player(kMinigunIndex).GetAmmo(), left) << "released: no more shots";
    EXPECT_EQ(h().ErrorCount(), 0);
}

// The trigger is one hold however many hands keep it: a key and a finger together, the release
// of one keeps it pulled; the last lets go. A hold whose release can no longer come (the
// handler gone with its scene) ends, so nothing waits on it for ever.
TEST_F(FireModeTriggerTest, TheTriggerIsHeldUntilItsLastHoldLetsGo) {
    BuildWithMinigun(GunSpec{.semi = true, .semiRate = 0.05f});
    rack->ShowGun(kMinigunIndex);
    FireModeSelector::SetMode(FireMode::Semi);
    h().Step();
    handler->OnPointerDown(); // the finger
    handler->OnPointerDown(); // Space
    handler->OnPointerUp();
    EXPECT_TRUE(ButtonHandler::TriggerHeld(world()));
    h().Advance(0.5f);
    EXPECT_TRUE(barrel->enabled()) << "still held";
    const int during = player(kMinigunIndex).GetAmmo();
    EXPECT_LT(during, 15);
    handler->OnPointerUp();
    EXPECT_FALSE(ButtonHandler::TriggerHeld(world()));
    EXPECT_FALSE(barrel->enabled());
    handler->OnPointerUp(); // a release without its press lets nothing go below zero
    handler->OnPointerDown();
    EXPECT_TRUE(ButtonHandler::TriggerHeld(world()));
    handler->SetEnabled(false);
    EXPECT_FALSE(ButtonHandler::TriggerHeld(world()));
    EXPECT_EQ(h().ErrorCount(), 0);
}

// A gun put away mid-hold and shown again after the release does not fire by itself.
TEST_F(FireModeTriggerTest, AGunPutAwayMidHoldStaysQuietWhenShownAgain) {
    Build({GunSpec{.semi = true, .semiRate = 0.05f}, GunSpec{.single = false, .semi = false}});
    rack->ShowGun(0);
    FireModeSelector::SetMode(FireMode::Semi);
    h().Step();
    handler->OnPointerDown();
    h().Advance(0.3f);
    ASSERT_LT(player(0).GetAmmo(), 15);
    rack->NextGun();
    handler->OnPointerUp(); // lands on the gun shown now
    rack->PreviousGun();
    const int left = player(0).GetAmmo();
    h().Advance(1.0f);
    EXPECT_EQ(player(0).GetAmmo(), left);
}

// A press of the fire trigger spins the barrel for 0.7 s; a hold in SEMI mode that began within
// them keeps it turning past their end, until its release.
TEST_F(FireModeTriggerTest, AHeldTriggerKeepsTheBarrelPastTheSpinsEnd) {
    BuildWithMinigun(GunSpec{.semi = true, .semiRate = 0.05f});
    rack->ShowGun(kMinigunIndex);
    FireModeSelector::SetMode(FireMode::Semi);
    h().Step();
    FireModeSelector::Fire1(*handler);
    h().Advance(0.3f);
    handler->OnPointerDown();
    h().Advance(0.6f);
    EXPECT_TRUE(barrel->enabled()) << "the spin's end left the held barrel turning";
    handler->OnPointerUp();
    EXPECT_FALSE(barrel->enabled());
}

TEST_F(FireModeTriggerTest, FireControlInSingleOrBurstOnlySwapsTheLook) {
    BuildWithMinigun(GunSpec{.single = true, .semi = true, .burst = true, .semiRate = 0.05f});
    rack->ShowGun(kMinigunIndex);
    h().Step();
    for (bool single : {true, false}) {
        SCOPED_TRACE(single ? "single" : "burst");
        FireModeSelector::SetMode(single ? FireMode::Single : FireMode::Burst);
        handler->OnPointerDown();
        EXPECT_FALSE(fireControl->interactable);
        EXPECT_EQ(fireImage->sprite, on);
        EXPECT_FALSE(barrel->enabled());
        h().Advance(0.5f);
        EXPECT_EQ(player(kMinigunIndex).GetAmmo(), 15);
        barrel->SetEnabled(true);
        handler->OnPointerUp();
        EXPECT_TRUE(fireControl->interactable);
        EXPECT_EQ(fireImage->sprite, off);
        EXPECT_FALSE(barrel->enabled()) << "a release stops the barrel in every mode";
    }
}

TEST_F(FireModeTriggerTest, NextAndPreviousThroughButtonHandlerWrapAndKeepTheCount) {
    BuildWithMinigun(GunSpec{});
    FireModeSelector::SetMode(FireMode::Semi);
    rack->ShowGun(10);
    h().Step();
    player(10).Fire();
    handler->NextGun();
    EXPECT_EQ(GunHandler::index, 0) << "after the last gun comes the first";
    handler->PreviousGun();
    EXPECT_EQ(GunHandler::index, 10);
    EXPECT_TRUE(guns[10]->activeSelf());
    EXPECT_EQ(player(10).GetAmmo(), 14) << "ButtonHandler does not refill";
    handler->Reload();
    EXPECT_EQ(player(10).GetAmmo(), 15);
}

// The rack tags the gun it shows "Player", so the tagged fire follows every way of changing
// guns; a gun its author tagged otherwise keeps its tag and is not fired by it.
TEST_F(FireModeTriggerTest, TaggedFireFiresTheGunTheRackShows) {
    BuildWithMinigun(GunSpec{});
    guns[5]->SetTag("Prop");
    LetClipsEnd();
    FireModeSelector::SetMode(FireMode::Semi); // any mode: Fire() is one shot
    struct Step {
        void (*change)(GunHandler&);
        int fired; // the gun expected to fire; -1: none (one error line)
    };
    const Step steps[] = {
        {[](GunHandler&) {}, 0},
        {[](GunHandler& r) { r.ShowGun(3); }, 3},
        {[](GunHandler& r) { r.NextGun(); }, 4},
        {[](GunHandler& r) { r.PreviousGun(); }, 3},
        {[](GunHandler& r) { r.ShowGun(5); }, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fired);
        step.change(*rack);
        h().Step();
        const int before = step.fired >= 0 ? player(step.fired).GetAmmo() : 0;
        const int errors = h().ErrorCount();
        FireModeSelector::FireTagged(world());
        if (step.fired >= 0) {
            EXPECT_EQ(player(step.fired).GetAmmo(), before - 1);
        }
        EXPECT_EQ(h().ErrorCount(), errors + (step.fired < 0 ? 1 : 0));
    }
    EXPECT_EQ(guns[5]->tag(), "Prop");
    EXPECT_EQ(player(5).GetAmmo(), 15);
}

} // namespace
} // namespace game::test
