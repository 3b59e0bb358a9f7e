// The animation module's registration: component types and the clip file loader.
#pragma once

namespace engine {

/// Registers Animation and Animator, and the ".anim.json" clip loader. Called once at start-up
/// from RegisterEngineTypes().
void RegisterAnimationTypes();

} // namespace engine
