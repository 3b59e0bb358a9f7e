// The random player's view of the shipped game, shared by the random-play tests: which controls a
// finger reaches, and the invariants checked after every frame (no unexpected error line, effects
// that do not pile up, the HUD's count in step with the gun, a fire control never left locked
// with nothing pressing it, exactly one fire mode, the time scale back to 1 once an ad or a shot's
// replay is gone, no interstitial during a replay, no modal overlay left up with nothing to close
// it). A test starts on GamePlay, or on the first scene (the splash, with the consent form and the
// ads) when StartsAtFirstScene says so.
#pragma once

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/admob_controller.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/shot_replay.h"
#include "game/weapons/variable.h"
#include "sdk/ad_services.h"
#include "sdk/consent/consent_module.h"
#include "sdk/presentation/ad_presenter.h"
#include "tests/content/gameplay_content.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace game::test {

class RandomPlayTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(MissingGameplayContent(world()), "");
        if (StartsAtFirstScene()) {
            // As the app starts: the consent module and the ad networks, then the first scene.
            sdk::ConsentModule::AddTo(world(), GUNSTAND_SOURCE_DIR "/content/config/consent.json");
            AddShippedAdNetworks(world());
            ASSERT_TRUE(h().scenes()->LoadSceneNow("Splash"));
        } else {
            double ms = 0.0;
            ASSERT_TRUE(LoadGamePlayTimed(world(), ms));
        }
        h().Step(2);
    }
    virtual bool StartsAtFirstScene() const { return false; }

    /// A full-screen ad or the ads' veil is up.
    bool AdUp() {
        auto* ads = world().GetSystem<sdk::AdServices>();
        if (ads && ads->runtime().presenter().FullScreenBusy())
            return true;
        engine::SceneObject* veil = world().Find(AdmobController::kVeilName);
        return veil && veil->activeInHierarchy();
    }

    /// A control reachable now that lies on an open overlay: something that closes it.
    bool OverlayControlReachable() {
        for (engine::SceneObject* c : Reachable()) {
            const engine::SceneObject* root = c;
            while (root->parent())
                root = root->parent();
            if (auto* overlay = root->GetComponent<engine::Overlay>(); overlay && overlay->isOpen())
                return true;
        }
        return false;
    }

    // Buttons a finger reaches now: active, interactable, named once among the active objects,
    // and the first to take a press at their centre.
    std::vector<engine::SceneObject*> Reachable() {
        std::vector<engine::SceneObject*> out;
        auto* ui = world().GetSystem<engine::UiSystem>();
        for (engine::Button* b : world().FindObjectsOfType<engine::Button>()) {
            engine::SceneObject& o = b->gameObject();
            if (!b->interactable || !b->isActiveAndEnabled() || world().Find(o.name()) != &o)
                continue;
            if (ui->PressTarget(ui->ControlCenter(o)) == &o)
                out.push_back(&o);
        }
        return out;
    }

    // The error lines, less the failed ad loads once the player has taken the networks offline
    // (the settings' Offline toggle): those are the expected outcome of that choice.
    std::string ErrorsBesidesOfflineLoads() {
        auto* ads = world().GetSystem<sdk::AdServices>();
        wentOffline_ = wentOffline_ || (ads && ads->runtime().offline());
        std::string out;
        for (const auto& line : h().log().Entries())
            if (line.level == engine::LogLevel::Error &&
                !(wentOffline_ && line.text.find("NetworkError") != std::string::npos))
                out += line.text + "\n";
        return out;
    }

    // "" when the state holds; else what is wrong.
    virtual std::string Broken() {
        if (std::string errors = ErrorsBesidesOfflineLoads(); !errors.empty())
            return "error lines:\n" + errors;
        if (world().roots().size() > 400)
            return "effects pile up: " + std::to_string(world().roots().size()) + " roots";
        engine::SceneObject* hud = world().Find("HudPanel");
        engine::SceneObject* ammo = world().Find("Ammo");
        if (hud && ammo) {
            const std::string text = ammo->GetComponent<engine::Text>()->text;
            int n = -1;
            if (text.rfind("x ", 0) != 0 || std::sscanf(text.c_str() + 2, "%d", &n) != 1 || n < 0)
                return "the HUD's count reads \"" + text + "\"";
            // The HUD writes the count in its own update, so it may be a frame behind a change
            // (or its own showing): it must match once the HUD, the gun and its count have held
            // still for a frame.
            const Shown now = CurrentShown();
            if (now.player && now == before_ && now.ammo != n)
                return "the HUD says " + text + ", the gun holds " + std::to_string(now.ammo);
        }
        // A fire control left locked with nothing pressing it would take no more shots.
        engine::SceneObject* fire = world().Find("FireButton");
        auto* button = fire ? fire->GetComponent<engine::Button>() : nullptr;
        const double now = world().time().unscaledTime;
        if (!button || button->interactable || button->isPressed())
            lockedSince_ = now;
        else if (now - lockedSince_ > 1.5)
            return "the fire control has been locked for " + std::to_string(now - lockedSince_) +
                   " s";
        if (const int modes = Variable::Single() + Variable::Semi() + Variable::Burst(); modes != 1)
            return std::to_string(modes) + " fire modes set at once";
        // An ad over: the game runs at full speed again (a frame for the close to reach it),
        // unless a shot's replay has begun since, which owns the time scale while it runs.
        const bool replaying = ShotReplay::Replaying(world());
        if (AdUp()) {
            adFramesGone_ = 0;
        } else if (adFramesGone_ >= 0) {
            ++adFramesGone_;
            if (adFramesGone_ >= 2 && !replaying && world().time().timeScale != 1.0f)
                return "the time scale is " + std::to_string(world().time().timeScale) +
                       " after an ad";
        }
        // A replay over, however it ended: full speed at once. No interstitial during one.
        if (replaying) {
            replayFramesGone_ = 0;
            if (auto* ads = world().GetSystem<sdk::AdServices>();
                ads && ads->runtime().presenter().FullScreenBusy())
                return "an interstitial is up during a shot's replay";
        } else if (replayFramesGone_ >= 0 && world().time().timeScale != 1.0f) {
            return "the time scale is " + std::to_string(world().time().timeScale) +
                   " after a shot's replay";
        }
        // A modal overlay up with no control on it to reach would hold the player for good (the
        // veil may stand while the ad waits for the fire control to be let go).
        auto* ui = world().GetSystem<engine::UiSystem>();
        if (!ui->ModalOverlay() || OverlayControlReachable())
            overlayStuckSince_ = now;
        else if (now - overlayStuckSince_ > 5.0)
            return "the overlay \"" + ui->ModalOverlay()->gameObject().name() +
                   "\" has been up for " + std::to_string(now - overlayStuckSince_) +
                   " s with nothing to close it";
        return {};
    }

    struct Shown {
        Player* player = nullptr;
        int ammo = -1;
        bool hud = false;
        bool operator==(const Shown&) const = default;
    };
    Shown CurrentShown() {
        GunHandler* rack = GunHandler::FindQuiet();
        engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
        Player* player = gun ? gun->GetComponent<Player>() : nullptr;
        return {player, player ? player->GetAmmo() : -1, world().Find("HudPanel") != nullptr};
    }

    Shown before_;             // the gun and its count a frame before the checks
    std::ostringstream story_; // what the player did, for a failure's message
    double lockedSince_ = 0.0;
    bool wentOffline_ = false; // the player took the ad networks offline at some point
    double overlayStuckSince_ = 0.0;
    int adFramesGone_ = -1;     // frames since the last ad went (-1: none yet, 0: one is up)
    int replayFramesGone_ = -1; // -1 until a shot's replay has run, then 0
};

} // namespace game::test
