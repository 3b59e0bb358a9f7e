// ToggleLook: how a settings toggle shows its state, for the toggles whose owner is not the
// control dispatcher (the offline switch, the shot replay): the control's sprite
// "Texture/<control name>On" or "…Off", and its child "Text" reading "On" or "Off".
#pragma once

namespace engine {
class SceneObject;
class World;
} // namespace engine

namespace game {

/// Shows `on` on the toggle `control` of `world`. False when the control has no child "Text"
/// with a text (the sprite is switched all the same where the control has an Image and the
/// sprite loads).
bool ShowToggle(engine::World& world, engine::SceneObject& control, bool on);

} // namespace game
