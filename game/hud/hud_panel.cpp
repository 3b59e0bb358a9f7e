/*
 * Keeps the ammunition bar and its count in step with the selected gun, and serves the one-shot
 * reload flag. Update writes the count and then handles the flag; LateUpdate writes the count
 * again and refits the bar. Both look the panel up each frame and do no work while it is hidden,
 * so a raised flag waits for a shown frame. The flag starts raised, so the first shown frame
 * handles it without any selection.
 */
#include "game/hud/hud_panel.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/interstitial_pacing.h"
#include "game/state/game_status.h"
#include "game/weapons/ammo.h"
#include "game/weapons/gun_handler.h"
#include "game/weapons/player.h"
#include "game/weapons/variable.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace game {

namespace {

// An empty result means the gun has no Player, which keeps that case apart from a real count of 0.
std::optional<int> GunAmmo(engine::SceneObject& gun) {
    if (auto* player = gun.GetComponent<Player>())
        return player->GetAmmo();
    return std::nullopt;
}

} // namespace

// Only raises a flag, so several selections made before the next shown frame are handled, and
// paced, as one.
void HudPanel::OnGunSelected() {
    reload = true;
}

void HudPanel::Report(Missing what, const char* line) {
    reported_.Error(what, "HudPanel: {}", line);
}

void HudPanel::Update() {
    engine::SceneObject* hud = GameStatus::GetCanvasPanel(world(), "HudPanel");
    if (!hud) {
        Report(Missing::Hud, "no \"HudPanel\" under an active \"Canvas\"; the HUD does nothing");
        return;
    }
    // Leaves before the flag is looked at, so a selection made while the panel is hidden is kept.
    if (!hud->activeInHierarchy())
        return;
    WriteCount(*hud);
    if (!reload)
        return;
    Variable::ShowCurrentGunCamera(world());
    HudPacingStep();
    reload = false;
}

void HudPanel::LateUpdate() {
    // A shot fired from a press sequence (or another behaviour's Update) comes after Update: the
    // count is written again so the frame of the shot shows its value.
    engine::SceneObject* hud = GameStatus::GetCanvasPanel(world(), "HudPanel");
    // A missing panel is passed over silently here because Update has already reported it in the
    // same frame.
    if (hud && hud->activeInHierarchy()) {
        WriteCount(*hud);
        FitBar(*hud);
    }
}

void HudPanel::FitBar(engine::SceneObject& hud) {
    GunHandler* rack = GunHandler::FindQuiet(world());
    engine::SceneObject* gun = rack ? rack->CurrentGunQuiet() : nullptr;
    const Player* player = gun ? gun->GetComponent<Player>() : nullptr;
    if (!player)
        return;
    // Keeps the number within the icon names Bullet1 to Bullet15: a chamber of 30 shows 15 icons,
    // and a chamber of 0 still lays the bar out for one.
    const int shown = std::clamp(player->chamber, 1, kMaxIcons);
    if (gun == fittedGun_.get() && shown == fittedIcons_)
        return;
    // Remembered before the lookups below, so a bar with missing parts is tried once per gun and
    // icon count and not on every frame.
    fittedGun_ = engine::ObjectRef(gun);
    fittedIcons_ = shown;
    engine::SceneObject* holder = hud.FindDescendant("BulletHolder");
    if (holder)
        ShowIcons(*holder, *gun);
    engine::SceneObject* count = holder ? holder->FindDescendant("Ammo") : nullptr;
    auto* holderRect = holder ? holder->GetComponent<engine::RectTransform>() : nullptr;
    auto* countRect = count ? count->GetComponent<engine::RectTransform>() : nullptr;
    if (!holderRect || !countRect)
        return;
    // The icons keep the bar's own spacing; the count follows the last icon the gun can show and
    // the bar ends after it, so a 1-round gun has a short bar, not a half-empty long one.
    char name[16];
    // format_to_n returns the untruncated length, so using it as the terminator's index relies on
    // the name fitting. The longest, "Bullet15", has 8 characters against the limit of 15.
    const auto last = fmt::format_to_n(name, sizeof name - 1, "Bullet{}", shown);
    name[last.size] = '\0';
    engine::SceneObject* icon = holder->FindDescendant(name);
    engine::SceneObject* first = holder->FindDescendant("Bullet1");
    auto* iconRect = icon ? icon->GetComponent<engine::RectTransform>() : nullptr;
    auto* firstRect = first ? first->GetComponent<engine::RectTransform>() : nullptr;
    if (!iconRect || !firstRect)
        return;
    // The first icon's offset doubles as the gap before the count. With Bullet1 at x 10, the last
    // icon at 70 and 12 wide, and a count 40 wide, iconEnd is 82, the count goes to 92 and the bar
    // becomes 92 + 40 + 8 = 140. The sums take each x as a left edge.
    const float margin = firstRect->anchoredPosition().x;
    const float iconEnd = iconRect->anchoredPosition().x + iconRect->sizeDelta().x;
    const glm::vec2 countAt = countRect->anchoredPosition();
    countRect->SetAnchoredPosition({iconEnd + margin, countAt.y});
    const glm::vec2 size = holderRect->sizeDelta();
    holderRect->SetSizeDelta({iconEnd + margin + countRect->sizeDelta().x + kBarEndPad, size.y});
}

// Sets the sprite on all the icons found, not just those the gun can show; an icon without an
// Image is skipped.
void HudPanel::ShowIcons(engine::SceneObject& holder, engine::SceneObject& gun) {
    const Ammo* ammo = gun.GetComponent<Ammo>();
    char name[16];
    for (int k = 1; k <= kMaxIcons; ++k) {
        const auto last = fmt::format_to_n(name, sizeof name - 1, "Bullet{}", k);
        name[last.size] = '\0';
        engine::SceneObject* icon = holder.FindDescendant(name);
        auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
        if (!image)
            continue;
        // The scene's sprite has to be saved before the assignment below replaces it. A separate
        // flag marks it as read, because the saved sprite may itself be null.
        if (!sceneIconRead_) {
            sceneIcon_ = image->sprite;
            sceneIconRead_ = true;
        }
        image->sprite = ammo && ammo->icon ? ammo->icon : sceneIcon_;
    }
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
    GunHandler* rack = GunHandler::FindQuiet(world());
    if (!rack) {
        Report(Missing::Rack,
               "no gun rack: no active \"Gorlin\" with a GunHandler; the count is not "
               "shown");
        return;
    }
    // Marks the rack as present again, so losing it later is reported anew. The gun is treated the
    // same way below.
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
    // The returned size can exceed the buffer when output is cut, hence the limit on the next
    // line. The longest int gives "x -2147483648", 13 characters, which fits.
    const auto out = fmt::format_to_n(buffer, sizeof buffer, "x {}", *count);
    const std::string_view shown(buffer, out.size < sizeof buffer ? out.size : sizeof buffer);
    if (text->text != shown)
        text->text.assign(shown);
}

void HudPanel::Register(engine::TypeRegistry& registry) {
    registry.Component<HudPanel>("HudPanel").Method("Reload", &HudPanel::OnGunSelected);
}

} // namespace game
