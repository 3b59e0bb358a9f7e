/*
 * Registers the AudioSource component with the type registry and ties .wav files to AudioClip
 * through LoadWavFile, both skipped when the registry declines to begin the module.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/wav_loader.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"

#include <typeindex>

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("audio"))
        return;
    AudioSource::Register(r);
    Resources::RegisterLoader(std::type_index(typeid(AudioClip)), {"wav"},
                              [](const std::string& file) { return LoadWavFile(file); });
}

} // namespace engine
