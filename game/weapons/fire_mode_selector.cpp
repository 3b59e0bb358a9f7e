/*
 * Turns presses of the mode and fire controls into a new fire mode or a call on the current gun's
 * Player. A mode step runs from the held mode through NextAllowed to ShowMode, which writes label
 * and mode together. The trigger reads that mode and looks the gun up anew on each press. With the
 * minigun current it also starts the barrel and leaves the stop to a sequence on the host, which
 * outlives the call.
 */
#include "game/weapons/fire_mode_selector.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "game/state/game_status.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/player.h"
#include "game/weapons/weapon_table.h"

#include <string>

namespace game {

void FireModeSelector::ShowMode(engine::Text& label, FireMode mode) {
    label.text = std::string(FireModeLabel(mode));
    SetMode(mode);
}

void FireModeSelector::RegisterStatics(engine::TypeRegistry& registry) {
    registry.Static("FireModeSelector")
        .View("Mode", [] { return std::string(FireModeLabel(mode_)); })
        .Reset(&FireModeSelector::ResetToDefaults);
}

FireMode FireModeSelector::StartMode(const WeaponRow& row) {
    return FireModeFromLabel(row.label).value_or(FireMode::Single);
}

std::optional<FireMode> FireModeSelector::NextAllowed(FireMode mode, const Player& gun) {
    // Indexed by the enum's value, so the order here must stay that of FireMode: Single 0, Semi 1,
    // Burst 2.
    const bool allowed[3] = {gun.single, gun.semi, gun.burst};
    for (int step = 1; step <= 2; ++step) {
        // Steps 1 and 2 reach the two other modes only. From Burst (2), step 1 gives 3 % 3 = 0,
        // Single, and step 2 gives 4 % 3 = 1, Semi.
        const int next = (static_cast<int>(mode) + step) % 3;
        if (allowed[next])
            return static_cast<FireMode>(next);
    }
    return std::nullopt;
}

void FireModeSelector::UpdateGunAttributes(engine::World& world, std::string_view control) {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel(world, "HudPanel");
    auto* label = hud ? hud->ComponentAt<engine::Text>(std::string(control) + "/Text") : nullptr;
    // Checked before the mode is touched: without a label to write, the mode stays as it was.
    if (!label) {
        engine::Log::Error("Fire mode: no Text on \"Canvas/HudPanel/{}/Text\"", control);
        return;
    }
    Player* gun = GunHandler::CurrentPlayer(world);
    if (!gun)
        return;
    if (const std::optional<FireMode> next = NextAllowed(mode_, *gun))
        ShowMode(*label, *next);
}

void FireModeSelector::Fire1(engine::Behaviour& host) {
    engine::World& world = host.world();
    if (mode_ == FireMode::Single) {
        if (Player* gun = GunHandler::CurrentPlayer(world))
            gun->Fire();
    } else if (mode_ == FireMode::Burst) {
        if (Player* gun = GunHandler::CurrentPlayer(world))
            gun->Burst();
    }
    // Independent of the mode, so a SEMI press spins the barrel too, though it fires nothing here.
    if (GunHandler::index == kMinigunIndex) {
        MinigunBarrel::SetFirstSpinning(world, true);
        host.StartSequence(Gatling(&world));
    }
}

void FireModeSelector::FireTagged(engine::World& world) {
    engine::SceneObject* tagged = world.FindWithTag("Player");
    Player* gun = tagged ? tagged->GetComponent<Player>() : nullptr;
    if (!gun) {
        engine::Log::Error("Fire: no Player on an active object tagged \"Player\"");
        return;
    }
    gun->Fire();
}

engine::Sequence FireModeSelector::Gatling(engine::World* world) {
    // Mode and trigger are read after the wait, so their state 0.7 seconds after the press
    // decides.
    co_await engine::Wait(kGatlingSeconds);
    // A trigger held in SEMI mode since the press wants the barrel turning: the release stops it.
    if (mode_ == FireMode::Semi && ButtonHandler::TriggerHeld(*world))
        co_return;
    MinigunBarrel::SetFirstSpinning(*world, false);
}

} // namespace game
