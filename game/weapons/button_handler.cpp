/*
 * Passes HUD control events to the rack's current gun and counts the open holds on the fire
 * control, which TriggerHeld() reads. The gun or rack is looked up on each call, and the action is
 * skipped when there is none. A press raises the count, locks the button, tells the gun and
 * changes the sprite. Only the release that brings the count to zero reaches the gun and then
 * restores the sprite and button.
 */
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
engine::SceneObject* FireButtonObject(engine::World& world) {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel(world, "HudPanel");
    engine::Transform* fire = hud ? hud->transform().FindChild("FireButton") : nullptr;
    // Null when the panel or its child is missing; the two callers below log the error.
    return fire ? &fire->gameObject() : nullptr;
}

engine::Button* FireButtonControl(engine::World& world) {
    engine::SceneObject* fire = FireButtonObject(world);
    engine::Button* button = fire ? fire->GetComponent<engine::Button>() : nullptr;
    if (!button)
        engine::Log::Error("ButtonHandler: no Button on \"Canvas/HudPanel/FireButton\"");
    return button;
}

void SetFireSprite(engine::World& world, std::string_view path) {
    engine::SceneObject* fire = FireButtonObject(world);
    engine::Image* image = fire ? fire->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        engine::Log::Error("ButtonHandler: no Image on \"Canvas/HudPanel/FireButton\"");
        return;
    }
    auto* resources = world.GetSystem<engine::Resources>();
    auto sprite = resources ? resources->Load<engine::Sprite>(path) : nullptr;
    if (!sprite) {
        // Resources reports the missing path itself.
        if (!resources)
            engine::Log::Error("ButtonHandler: no resources to load \"{}\"", path);
        // The image keeps its current sprite when nothing was loaded.
        return;
    }
    image->sprite = std::move(sprite);
}

} // namespace

GunHandler* ButtonHandler::GunHandle() {
    return GunHandler::Find();
}

void ButtonHandler::Fire() {
    if (Player* player = GunHandler::CurrentPlayer(world()))
        player->Fire();
}

void ButtonHandler::Reload() {
    if (Player* player = GunHandler::CurrentPlayer(world()))
        player->Reload();
}

void ButtonHandler::NextGun() {
    if (GunHandler* rack = GunHandler::Find(world()))
        rack->NextGun();
}

void ButtonHandler::PreviousGun() {
    if (GunHandler* rack = GunHandler::Find(world()))
        rack->PreviousGun();
}

bool ButtonHandler::TriggerHeld(engine::World& world) {
    engine::SceneObject* handler = world.Find("ButtonHandler");
    const auto* owner = handler ? handler->GetComponent<ButtonHandler>() : nullptr;
    return owner && owner->TriggerHeld();
}

// Zeroing the count, rather than taking one off, ends a pointer hold and a key hold together.
void ButtonHandler::OnDisable() {
    holds_ = 0;
}

void ButtonHandler::OnPointerDown() {
    // Counted before the gun is told, so TriggerHeld() is already true for code running inside the
    // gun's OnPointerDown().
    ++holds_;
    if (engine::Button* button = FireButtonControl(world()))
        button->interactable = false;
    // Each press reaches the gun, even a second one made while the first is still held.
    if (Player* player = GunHandler::CurrentPlayer(world()))
        player->OnPointerDown();
    SetFireSprite(world(), "Texture/FireButtonOn");
}

void ButtonHandler::OnPointerUp() {
    // A release without its press still lets the controls go, as it always did.
    if (holds_ > 0)
        --holds_;
    // Another hold (a pointer and a key together) keeps the trigger pulled.
    if (holds_ > 0)
        return;
    // The count is zero here, so TriggerHeld() is already false when the gun hears of the release.
    // With pointer and key both down it goes 2, 1, 0, and only the second release gets this far.
    if (Player* player = GunHandler::CurrentPlayer(world()))
        player->OnPointerUp();
    SetFireSprite(world(), "Texture/FireButtonOff");
    if (engine::Button* button = FireButtonControl(world()))
        button->interactable = true;
}

// No field is registered: holds_ is run-time state, changed only by press, release and disabling.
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
