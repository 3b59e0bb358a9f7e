// HudPanel: the in-game HUD on "HudPanel" under "Canvas". Writes the current gun's cartridge
// count every frame the panel is shown, and handles the one-shot `reload` flag raised by each
// gun selection: the next shown frame switches the camera rig to the gun's distance and runs
// the interstitial pacing step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

#include <cstdint>
#include <memory>

namespace engine {
class SceneObject;
class Sprite;
class TypeRegistry;
} // namespace engine

namespace game {

/// The HUD ammo panel.
class HudPanel : public engine::Behaviour {
public:
    /// Raises `reload` (registered as "Reload"): the next frame the panel is shown switches the
    /// camera rig and counts the selection for interstitial pacing. Called by the weapon buttons
    /// after a selection.
    void OnGunSelected();
    /// Every frame: the count text "x N", then the `reload` flag's handling when raised.
    void Update() override;
    /// Every frame, after the frame's sequences: the count again, so a shot fired this frame
    /// shows on this frame.
    void LateUpdate() override;

    /// Icons the bar can show; a gun with more cartridges shows this many.
    static constexpr int kMaxIcons = 15;
    /// Reference units after the count, to the bar's end.
    static constexpr float kBarEndPad = 8.0f;

    /// True while a raised `reload` waits for a shown frame.
    bool reloadPending() const { return reload; }

    static void Register(engine::TypeRegistry& registry);

private:
    /// Things that can be missing; each is reported once per component lifetime, since the
    /// step that needs them runs every frame (the rack and its gun: once until found again).
    enum class Missing : std::uint8_t { Hud, AmmoText, Player, Rack, Gun };
    void Report(Missing what, const char* line);
    void WriteCount(engine::SceneObject& hud);
    // Sizes "BulletHolder" to the current gun's icons and puts the count after them (when the
    // gun or its magazine changed).
    void FitBar(engine::SceneObject& hud);
    // Gives every icon of "BulletHolder" the gun's ammunition sprite.
    void ShowIcons(engine::SceneObject& holder, engine::SceneObject& gun);

    bool reload = true;
    engine::ObjectRef fittedGun_;
    int fittedIcons_ = 0;
    // The scene's own icon sprite, for a gun that names none.
    std::shared_ptr<const engine::Sprite> sceneIcon_;
    bool sceneIconRead_ = false;
    engine::ReportOnce reported_;
};

} // namespace game
