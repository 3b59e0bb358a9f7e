// The dispatcher's gun controls end to end: taps through the harness on the play fixture, whose
// HUD controls are bound as the scenes bind them (every click to DynamicButtonClick.Click with
// the control's name; the fire control's press and release also to ButtonHandler). Fire in
// each mode, reload (simple and staged) with the fire controls' return, select, next and
// previous gun, and the per-frame callers' reports.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/hud/hud_panel.h"
#include "game/state/game_status.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/rotator.h"
#include "tests/game/control_parts.h"
#include "tests/game/player_scene.h"
#include "tests/game/staged_reload_parts.h"

#include <string>
#include <vector>

namespace game::test {
namespace {

// The press sequence's two waits are 0 s, a frame each: every control acts two frames after the
// tap (the harness steps 1/60 s).
constexpr float kGunPress = 2.0f / 60.0f;
constexpr float kLongPress = kGunPress;

class DispatcherGunTest : public PlayerFixture, public StagedReloadParts {
protected:
    /// Builds the play fixture with one gun per spec and makes it playable by taps: the HUD's
    /// mode, fire, reload, next and previous controls, and "BackCanvas" with "GamePlayPanel"
    /// and "SelectWeaponPanel"/"SelectButton"; the click "Audio1"; the stand with a Rotator.
    /// The HUD is the current screen.
    /// Called again, it drops the scene of the previous table case first.
    void BuildPlayable(const std::vector<GunSpec>& specs) {
        if (built_) {
            cartridges.clear();
            Rebuild(specs);
        } else {
            Build(specs);
        }
        built_ = true;
        rack->ShowGun(0); // the index outlives scenes
        engine::SceneObject& handlerObject = *world().Find("ButtonHandler");
        dispatcher = handlerObject.GetComponent<DynamicButtonClick>();
        dispatcher->GunHolder = stand;
        rotator = &stand->AddComponent<Rotator>();
        click = &Make("Audio1").AddComponent<engine::AudioSource>();
        click->clip = engine::AudioClip::Silent("Click", 0.3f);

        MakeScreenCanvas(*canvas);
        const auto control = [&](engine::SceneObject& o, glm::vec2 at, bool withLabel) {
            EquipControl(world(), o, withLabel);
            PlaceAndBind(o, at, handlerObject);
        };
        control(*modeButton, {-600.0f, -300.0f}, true);
        control(*fireButton, {600.0f, -300.0f}, false);
        BindControlEvent(fireControl->onPointerDown, handlerObject, "ButtonHandler",
                         "OnPointerDown");
        BindControlEvent(fireControl->onPointerUp, handlerObject, "ButtonHandler", "OnPointerUp");
        control(*reloadButton, {300.0f, -300.0f}, false);
        control(Make("NextGunButton", hud), {600.0f, 300.0f}, false);
        control(Make("PreviousGunButton", hud), {300.0f, 300.0f}, false);

        auto& back = Make("BackCanvas");
        MakeScreenCanvas(back);
        gamePlayPanel = &Make("GamePlayPanel", &back);
        control(Make("SelectButton", &Make("SelectWeaponPanel", &back)), {0.0f, 0.0f}, false);

        GameStatus::SetCanvasScreen("HudPanel");
        h().Step();
        h().log().Clear();
    }
    /// Empties the current gun and lets one frame put the HUD into its reload state.
    void Empty(int g = 0) {
        while (player(g).GetAmmo() > 0)
            player(g).DecreaseAmmo();
        h().Step();
    }
    /// Game time now, seconds.
    double Now() { return world().time().time; }
    /// Steps frame by frame until `done` holds (at most `limit` seconds); the game time then,
    /// or -1 when it never held.
    template <typename Pred>
    double StepUntil(Pred done, float limit) {
        const double from = Now();
        while (Now() - from < limit) {
            h().Step();
            if (done())
                return Now();
        }
        return -1.0;
    }

    DynamicButtonClick* dispatcher = nullptr;
    Rotator* rotator = nullptr;
    engine::AudioSource* click = nullptr;
    engine::SceneObject* gamePlayPanel = nullptr;

private:
    bool built_ = false;
};

TEST_F(DispatcherGunTest, FireControlActsInTheModeAfterBothWaits) {
    using Mode = FireMode;
    struct Case {
        Mode mode;
        float firstShot; // seconds after the tap; -1: none
        int left;        // cartridges once it settles
    };
    // A burst starts at the action and shoots each 0.05 s until a multiple of 5 is left.
    const Case cases[] = {
        {Mode::Single, kGunPress, 14},
        {Mode::Burst, kGunPress + 0.05f, 10},
        {Mode::Semi, -1.0f, 15}, // a tap fires nothing: semi fires while held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        BuildPlayable({GunSpec{.chamber = 15, .semi = true, .burst = true, .burstRate = 0.05f}});
        FireModeSelector::SetMode(c.mode);

        ASSERT_TRUE(h().Click("FireButton"));
        const double tap = Now();
        EXPECT_EQ(fireImage->sprite->path(), "Texture/FireButtonOn") << "the press shows it on";
        EXPECT_FALSE(fireControl->interactable) << "locked for the press";
        EXPECT_FALSE(click->isPlaying()) << "the fire control makes no click";
        const double shot = StepUntil([&] { return player().GetAmmo() < 15; }, 1.0f);
        if (c.firstShot < 0.0f) {
            EXPECT_LT(shot, 0.0);
        } else {
            EXPECT_GE(shot - tap, c.firstShot - 1e-3f);
            EXPECT_LE(shot - tap, c.firstShot + 3.0f * h().dt());
        }
        EXPECT_EQ(fireImage->sprite->path(), "Texture/FireButtonOff");
        EXPECT_TRUE(fireControl->interactable);
        h().Advance(1.0f);
        EXPECT_EQ(player().GetAmmo(), c.left);
        // The log's shot word belongs to single shots only (the count above is the shots).
        EXPECT_EQ(h().log().Contains("Fired"), c.mode == Mode::Single);
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(DispatcherGunTest, ASecondTapDuringThePressIsSwallowed) {
    BuildPlayable({GunSpec{.chamber = 15}});
    ASSERT_TRUE(h().Click("FireButton"));
    h().Step(3);
    h().Click("FireButton");
    h().Advance(kGunPress + PlayerFixture::kFireClip + 0.2f);
    EXPECT_EQ(player().GetAmmo(), 14);
}

TEST_F(DispatcherGunTest, ReloadControlRefillsAndTheFireControlsReturn) {
    struct Case {
        bool staged;
        float controlsBack; // seconds after the tap
        int frames;         // of slack: the staged sequence starts on the frame after the action
    };
    // Staged: start 0.5 s, loading 0.25 s × 6, finishing 0.5 s after the action.
    const Case cases[] = {{false, kGunPress, 3}, {true, kGunPress + 0.5f + 1.5f + 0.5f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staged ? "staged" : "simple");
        BuildPlayable({GunSpec{.chamber = 6}});
        if (c.staged)
            AddStagedReload(world(), *guns[0], animation(), 0.25f, false);
        Empty();
        ASSERT_TRUE(ReloadState());

        ASSERT_TRUE(h().Click("ReloadButton"));
        const double tap = Now();
        EXPECT_FALSE(click->isPlaying()) << "the reload control makes no click";
        h().Step(1);
        EXPECT_EQ(player().GetAmmo(), 0) << "the action comes on the second frame";
        EXPECT_TRUE(ReloadState());
        const double back = StepUntil([&] { return !ReloadState(); }, 4.0f);
        EXPECT_GE(back - tap, c.controlsBack - 1e-3f);
        EXPECT_LE(back - tap, c.controlsBack + c.frames * h().dt());
        EXPECT_EQ(player().GetAmmo(), 6);
        if (c.staged) {
            EXPECT_FALSE(reload->enabled()) << "the staged reload ran and ended";
            EXPECT_TRUE(animation().IsPlaying(stagedIdle->name));
        } else {
            EXPECT_TRUE(animation().IsPlaying(reloadClip->name)) << "the simple reload's clip";
        }

        // The fire control is back in play.
        LetClipsEnd();
        ASSERT_TRUE(h().Click("FireButton"));
        h().Advance(kGunPress + 0.05f);
        EXPECT_EQ(player().GetAmmo(), 5);
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

TEST_F(DispatcherGunTest, StagedReloadRefillsAtTheActionAndKeepsTheReloadStateUntilItsEnd) {
    BuildPlayable({GunSpec{.chamber = 6}});
    AddStagedReload(world(), *guns[0], animation(), 0.25f, false);
    Empty();
    ASSERT_TRUE(h().Click("ReloadButton"));
    h().Advance(kGunPress + 0.05f);
    EXPECT_EQ(player().GetAmmo(), 6) << "full before the stages, which only show it";
    EXPECT_TRUE(reload->enabled());
    EXPECT_TRUE(ReloadState());
    h().Advance(1.0f);
    EXPECT_TRUE(reload->running());
    EXPECT_TRUE(ReloadState()) << "the fire controls wait for the end stage";
}

TEST_F(DispatcherGunTest, SelectShowsTheHudOverTheBackdropAndStepsTheMode) {
    BuildPlayable({GunSpec{}, GunSpec{.single = true, .semi = true}});
    rack->ShowGun(1);
    GameStatus::SetCanvasScreen("BackCanvas", "SelectWeaponPanel");
    h().Step();
    ASSERT_FALSE(hud->activeSelf());
    ASSERT_TRUE(rotator->enabled());

    ASSERT_TRUE(h().Click("SelectButton"));
    EXPECT_TRUE(click->isPlaying());
    h().Advance(kLongPress + 0.05f);
    EXPECT_EQ(Variable::GunIndex(), 1);
    EXPECT_EQ(GameStatus::CurrentScreen, "HudPanel");
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(gamePlayPanel->activeSelf()) << "behind the HUD";
    EXPECT_FALSE(rotator->enabled()) << "the stand stops";
    EXPECT_EQ(label->text, "SEMI") << "one step of the mode control";
    EXPECT_TRUE(Variable::Semi());
    EXPECT_EQ(h().ErrorCount(), 0);
}

// A full gun never keeps the reload state its predecessor left: the old gun empty, or hidden
// in the middle of its staged reload.
TEST_F(DispatcherGunTest, NextAndPreviousGunHandTheFireControlsBack) {
    struct Case {
        const char* control;
        bool midStagedReload;
    };
    const Case cases[] = {{"NextGunButton", false},
                          {"PreviousGunButton", false},
                          {"NextGunButton", true},
                          {"PreviousGunButton", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.midStagedReload ? " mid reload" : " empty"));
        BuildPlayable({GunSpec{.chamber = 6}, GunSpec{.chamber = 9}});
        if (c.midStagedReload)
            AddStagedReload(world(), *guns[0], animation(), 0.25f, false);
        Empty();
        if (c.midStagedReload) {
            ASSERT_TRUE(h().Click("ReloadButton"));
            h().Advance(kGunPress + 0.7f);
            ASSERT_TRUE(reload->running());
        }
        ASSERT_TRUE(ReloadState());
        player(1).DecreaseAmmo();

        ASSERT_TRUE(h().Click(c.control));
        h().Advance(kLongPress + 0.05f);
        EXPECT_EQ(GunHandler::index, 1);
        EXPECT_EQ(player(1).GetAmmo(), 9) << "refilled";
        EXPECT_FALSE(ReloadState()) << "fire controls back for the full gun";
        if (c.midStagedReload) {
            EXPECT_FALSE(reload->enabled()) << "the hidden gun's reload is abandoned";
        }

        ASSERT_TRUE(h().Click("FireButton"));
        h().Advance(kGunPress + 0.05f);
        EXPECT_EQ(player(1).GetAmmo(), 8);
        EXPECT_EQ(h().ErrorCount(), 0);
    }
}

// Steps that run every frame report a missing piece once, not once a frame.
TEST_F(DispatcherGunTest, PerFrameCallersReportAMissingPieceOnce) {
    struct Case {
        const char* missing;
        const char* named; // a part of the line
    };
    const Case cases[] = {{"Gorlin", "\"Gorlin\""}, {"GunHolder", "\"GunHolder\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        BuildPlayable({GunSpec{}});
        hud->AddComponent<HudPanel>();
        h().Step(); // its first frame runs the selection step (no main menu: one line)
        h().log().Clear();

        engine::SceneObject* missing = world().Find(c.missing);
        missing->SetActive(false);
        h().Step(60);
        EXPECT_EQ(h().ErrorCount(), 1);
        EXPECT_TRUE(h().log().ContainsPart(c.named));
        missing->SetActive(true);
        h().Step();
        missing->SetActive(false);
        h().Step(60);
        EXPECT_EQ(h().ErrorCount(), 2) << "found in between, so reported again";
    }
}

} // namespace
} // namespace game::test
