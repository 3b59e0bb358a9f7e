// The random player's view of the shipped GamePlay scene, shared by the random-play tests: which
// controls a finger reaches, and the invariants checked after every frame (no unexpected error
// line, effects that do not pile up, the HUD's count in step with the gun, a fire control never
// left locked with nothing pressing it).
#pragma once

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "sdk/ad_services.h"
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
        double ms = 0.0;
        ASSERT_TRUE(LoadGamePlayTimed(world(), ms));
        h().Step(2);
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
};

} // namespace game::test
