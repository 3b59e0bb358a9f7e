// ToggleFace: how a settings toggle shows its value: its sprite "Texture/<control>On" or
// "Texture/<control>Off" and its child "Text" reading "On" or "Off".
#pragma once

namespace engine {
class SceneObject;
class World;
} // namespace engine

namespace game {

/// Shows `on` on the toggle `control` (sprite and label); false when it has no child "Text" with
/// a text (the sprite is set all the same). A sprite that does not load leaves the one shown.
bool ShowToggleFace(engine::World& world, engine::SceneObject& control, bool on);

} // namespace game
