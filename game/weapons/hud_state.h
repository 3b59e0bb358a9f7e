// HudState: the two looks of the HUD's fire controls while a gun is shown, and the one place
// that knows which controls make up each. The dispatcher, the gun and the staged reload set it.
#pragma once

#include <cstdint>

namespace engine {
class SceneObject;
}

namespace game {

/// Firing: the mode control, the fire control's image and the cartridge count shown, the reload
/// control hidden. Reload (the gun ran empty): the other way round.
enum class HudState : std::uint8_t { Firing, Reload };

/// Puts the panel `hud` ("HudPanel") in `state`: the parts found are set; returns what was
/// missing ("\"ReloadButton\"", "an Image on \"FireButton\"", ...), or null when whole.
const char* ShowHudState(engine::SceneObject& hud, HudState state);

} // namespace game
