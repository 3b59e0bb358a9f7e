/*
 * Switches the HUD's controls between firing and its other state, in which the reload button takes
 * their place. A missing child is skipped while the rest are still switched, and the caller gets
 * the first missing piece's name, or null when all were found.
 */
#include "game/weapons/hud_state.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace game {

const char* ShowHudState(engine::SceneObject& hud, HudState state) {
    const bool firing = state == HudState::Firing;
    const char* missing = nullptr;
    auto child = [&](const char* name, const char* report) {
        engine::SceneObject* c = hud.FindDescendant(name);
        if (!c && !missing)
            missing = report;
        return c;
    };
    if (engine::SceneObject* mode = child("SingleSemiButton", "\"SingleSemiButton\""))
        mode->SetActive(firing);
    if (engine::SceneObject* fire = child("FireButton", "\"FireButton\"")) {
        // Only the image is switched, so the button's object keeps its active state.
        if (auto* image = fire->GetComponent<engine::Image>())
            image->SetEnabled(firing);
        else if (!missing)
            missing = "an Image on \"FireButton\"";
    }
    if (engine::SceneObject* holder = child("BulletHolder", "\"BulletHolder\""))
        holder->SetActive(firing);
    if (engine::SceneObject* reload = child("ReloadButton", "\"ReloadButton\""))
        reload->SetActive(!firing);
    return missing;
}

} // namespace game
