// The audio module's registration: component types and the WAV loader.
#pragma once

namespace engine {

/// Registers AudioSource and the ".wav" loader. Called once at start-up from
/// RegisterEngineTypes().
void RegisterAudioTypes();

} // namespace engine
