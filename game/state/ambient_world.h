// AmbientWorld: the world that the design's static operations act on when they are called
// without one. Components pass their own world() instead; docs/glossary.md, "Reaching the
// world", lists the forms that still come here.
#pragma once

namespace engine {
class World;
}

namespace game {

/// The engine's current world, or null when none exists (a lookup then finds nothing).
engine::World* AmbientWorld();

} // namespace game
