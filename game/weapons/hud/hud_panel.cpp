#include "game/weapons/hud/hud_panel.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "game/menus/interstitial_pacing.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>

namespace game {

namespace {

// An empty result means the gun has no Player, which the caller reports; 0 is a real count and is
// shown as "x 0".
std::optional<int> GunAmmo(engine::SceneObject& gun) {
    if (auto* player = gun.GetComponent<Player>())
        return player->GetAmmo();
    return std::nullopt;
}

} // namespace

void HudPanel::Reload() {
    reload = true;
}

void HudPanel::Report(Missing what, const char* line) {
    reported_.Error(what, "HudPanel: {}", line);
}

void HudPanel::Update() {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel("HudPanel");
    if (!hud) {
        Report(Missing::Hud, "no \"HudPanel\" under an active \"Canvas\"; the HUD does nothing");
        return;
    }
    if (!hud->activeInHierarchy())
        return;
    WriteCount(*hud);
    if (!reload)
        return;
    Variable::GetCurrentGunName();
    HudPacingStep();
    reload = false;
}

void HudPanel::LateUpdate() {
    // A shot fired from a press sequence (or another behaviour's Update) comes after Update: the
    // count is written again so the frame of the shot shows its value.
    engine::SceneObject* hud = GameStatus::GetCanvasPanel("HudPanel");
    if (hud && hud->activeInHierarchy())
        WriteCount(*hud);
}

void HudPanel::WriteCount(engine::SceneObject& hud) {
    engine::SceneObject* ammoObject = hud.FindDescendant("BulletHolder/Ammo");
    auto* text = ammoObject ? ammoObject->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        Report(Missing::AmmoText,
               "no Text on \"HudPanel/BulletHolder/Ammo\"; the count is not shown");
        return;
    }
    // The quiet lookups: this runs every frame, so a missing rack or gun is one line, not 60 a
    // second.
    GunHandler* rack = GunHandler::FindQuiet();
    if (!rack) {
        Report(Missing::Rack,
               "no gun rack: no active \"Gorlin\" with a GunHandler; the count is not "
               "shown");
        return;
    }
    reported_.Found(Missing::Rack);
    engine::SceneObject* gun = rack->CurrentGunQuiet();
    if (!gun) {
        Report(Missing::Gun, "the rack has no gun at its index; the count is not shown");
        return;
    }
    reported_.Found(Missing::Gun);
    std::optional<int> count = GunAmmo(*gun);
    if (!count) {
        Report(Missing::Player, "the current gun has no Player; the count is not shown");
        return;
    }
    // Formatted on the stack and compared first: no allocation once the text has its size.
    char buffer[24];
    const auto out = fmt::format_to_n(buffer, sizeof buffer, "x {}", *count);
    const std::string_view shown(buffer, out.size < sizeof buffer ? out.size : sizeof buffer);
    if (text->text != shown)
        text->text.assign(shown);
}

void HudPanel::Register(engine::TypeRegistry& registry) {
    registry.Component<HudPanel>("HudPanel").Method("Reload", &HudPanel::Reload);
}

} // namespace game
