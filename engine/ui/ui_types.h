// The UI module's registration.
#pragma once

namespace engine {

/// Registers the UI component types and the sprite loader for ".png" files; called once from
/// RegisterEngineTypes().
void RegisterUiTypes();

} // namespace engine
