#include "game/state/audio_list.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

namespace {

engine::AudioSource* SourceNamed(std::string_view name) {
    engine::World* w = engine::World::Current();
    engine::SceneObject* o = w ? w->Find(name) : nullptr;
    if (!o) {
        engine::Log::Error("PlayAudio: no active sound object \"{}\"", name);
        return nullptr;
    }
    auto* source = o->GetComponent<engine::AudioSource>();
    if (!source)
        engine::Log::Error("PlayAudio: \"{}\" has no audio source", name);
    return source;
}

} // namespace

void AudioList::PlayAudio(std::string_view name) {
    // A click that comes while the click still plays does not restart it.
    if (engine::AudioSource* source = SourceNamed(name); source && !source->isPlaying())
        source->Play();
}

void AudioList::PlayAudioFrequently(std::string_view name) {
    if (engine::AudioSource* source = SourceNamed(name))
        source->Play();
}

void AudioList::IncrementAudioIndex() {
    if (++AudioIndex > 6)
        AudioIndex = 3;
}

void AudioList::DecrementAudioIndex() {
    if (--AudioIndex < 3)
        AudioIndex = 6;
}

} // namespace game
