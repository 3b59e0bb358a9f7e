#include "game/weapons/button_handler.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/state/game_status.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"

#include <string_view>

namespace game {

namespace {

// "FireButton" under "HudPanel", itself found as the child of "Canvas" (shown or not: a release
// can come after the HUD was left).
engine::SceneObject* FireButtonObject() {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel("HudPanel");
    engine::Transform* fire = hud ? hud->transform().FindChild("FireButton") : nullptr;
    return fire ? &fire->gameObject() : nullptr;
}

engine::Button* FireButtonControl() {
    engine::SceneObject* fire = FireButtonObject();
    engine::Button* button = fire ? fire->GetComponent<engine::Button>() : nullptr;
    if (!button)
        engine::Log::Error("ButtonHandler: no Button on \"Canvas/HudPanel/FireButton\"");
    return button;
}

void SetFireSprite(std::string_view path) {
    engine::SceneObject* fire = FireButtonObject();
    engine::Image* image = fire ? fire->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        engine::Log::Error("ButtonHandler: no Image on \"Canvas/HudPanel/FireButton\"");
        return;
    }
    auto* resources = engine::World::Current()->GetSystem<engine::Resources>();
    auto sprite = resources ? resources->Load<engine::Sprite>(path) : nullptr;
    if (!sprite) {
        // Resources reports the missing path itself.
        if (!resources)
            engine::Log::Error("ButtonHandler: no resources to load \"{}\"", path);
        return;
    }
    image->sprite = std::move(sprite);
}

} // namespace

GunHandler* ButtonHandler::GunHandle() {
    return GunHandler::Find();
}

Player* ButtonHandler::CurrentPlayer() {
    return GunHandler::CurrentPlayer();
}

void ButtonHandler::Fire() {
    if (Player* player = CurrentPlayer())
        player->Fire();
}

void ButtonHandler::Reload() {
    if (Player* player = CurrentPlayer())
        player->Reload();
}

void ButtonHandler::NextGun() {
    if (GunHandler* rack = GunHandle())
        rack->NextGun();
}

void ButtonHandler::PreviousGun() {
    if (GunHandler* rack = GunHandle())
        rack->PreviousGun();
}

void ButtonHandler::OnPointerDown() {
    if (engine::Button* button = FireButtonControl())
        button->interactable = false;
    if (Player* player = CurrentPlayer())
        player->OnPointerDown();
    SetFireSprite("Texture/FireButtonOn");
}

void ButtonHandler::OnPointerUp() {
    if (Player* player = CurrentPlayer())
        player->OnPointerUp();
    SetFireSprite("Texture/FireButtonOff");
    if (engine::Button* button = FireButtonControl())
        button->interactable = true;
}

void ButtonHandler::Register(engine::TypeRegistry& registry) {
    registry.Component<ButtonHandler>("ButtonHandler")
        .Method("Fire", &ButtonHandler::Fire)
        .Method("Reload", &ButtonHandler::Reload)
        .Method("NextGun", &ButtonHandler::NextGun)
        .Method("PreviousGun", &ButtonHandler::PreviousGun)
        .Method("OnPointerDown", &ButtonHandler::OnPointerDown)
        .Method("OnPointerUp", &ButtonHandler::OnPointerUp);
}

} // namespace game
