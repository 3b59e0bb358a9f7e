#include "game/weapons/fire_mode_selector.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/state/game_status.h"
#include "game/weapons/button_handler.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"

namespace game {

namespace {

enum class Mode { Single, Semi, Burst };

void SwitchTo(engine::Text& label, Mode mode) {
    switch (mode) {
    case Mode::Single:
        label.text = "SINGLE";
        Variable::SetMode(true, false, false);
        break;
    case Mode::Semi:
        label.text = "SEMI";
        Variable::SetMode(false, true, false);
        break;
    case Mode::Burst:
        label.text = "BURST";
        Variable::SetMode(false, false, true);
        break;
    }
}

} // namespace

void FireModeSelector::UpdateGunAttributes(std::string_view control) {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel("HudPanel");
    engine::Transform* button = hud ? hud->transform().FindChild(control) : nullptr;
    engine::Transform* text = button ? button->FindChild("Text") : nullptr;
    engine::Text* label = text ? text->gameObject().GetComponent<engine::Text>() : nullptr;
    if (!label) {
        engine::Log::Error("Fire mode: no Text on \"Canvas/HudPanel/{}/Text\"", control);
        return;
    }
    Player* gun = ButtonHandler::CurrentPlayer();
    if (!gun)
        return;
    // Each step moves on round the cycle, skipping what the gun does not allow.
    if (label->text == "SINGLE") {
        if (gun->semi)
            SwitchTo(*label, Mode::Semi);
        else if (gun->burst)
            SwitchTo(*label, Mode::Burst);
    } else if (label->text == "SEMI") {
        if (gun->burst)
            SwitchTo(*label, Mode::Burst);
        else if (gun->single)
            SwitchTo(*label, Mode::Single);
    } else if (label->text == "BURST") {
        if (gun->single)
            SwitchTo(*label, Mode::Single);
        else if (gun->semi)
            SwitchTo(*label, Mode::Semi);
    }
}

void FireModeSelector::Fire1(engine::Behaviour& host) {
    if (Variable::Single()) {
        if (Player* gun = ButtonHandler::CurrentPlayer())
            gun->Fire();
    } else if (Variable::Burst()) {
        if (Player* gun = ButtonHandler::CurrentPlayer())
            gun->Burst();
    }
    if (GunHandler::index == kMinigunIndex) {
        MinigunBarrel::SetFirstSpinning(true);
        host.StartSequence(Gatling());
    }
}

void FireModeSelector::FireTagged() {
    engine::World* world = engine::World::Current();
    engine::SceneObject* tagged = world ? world->FindWithTag("Player") : nullptr;
    Player* gun = tagged ? tagged->GetComponent<Player>() : nullptr;
    if (!gun) {
        engine::Log::Error("Fire: no Player on an active object tagged \"Player\"");
        return;
    }
    gun->Fire();
}

engine::Sequence FireModeSelector::Gatling() {
    co_await engine::Wait(kGatlingSeconds);
    MinigunBarrel::SetFirstSpinning(false);
}

} // namespace game
