/*
 * Plays sounds by the name of the scene object that carries the audio source. All four public
 * forms go through `SourceNamed`, which logs why a sound cannot play and returns null. They differ
 * in where the world comes from and in whether a playing sound is restarted.
 */
#include "game/state/audio_list.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/state/ambient_world.h"

namespace game {

namespace {

engine::AudioSource* SourceNamed(engine::World* w, std::string_view name) {
    // A null world, possible from `AmbientWorld`, is reported like an object that was not found.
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

void PlayUnlessPlaying(engine::World* w, std::string_view name) {
    // A click that comes while the click still plays does not restart it.
    if (engine::AudioSource* source = SourceNamed(w, name); source && !source->isPlaying())
        source->Play();
}

void PlayFromStart(engine::World* w, std::string_view name) {
    if (engine::AudioSource* source = SourceNamed(w, name))
        source->Play();
}

} // namespace

void AudioList::PlayAudio(engine::World& world, std::string_view name) {
    PlayUnlessPlaying(&world, name);
}

void AudioList::PlayAudio(std::string_view name) {
    PlayUnlessPlaying(AmbientWorld(), name);
}

void AudioList::PlayAudioFrequently(engine::World& world, std::string_view name) {
    PlayFromStart(&world, name);
}

void AudioList::PlayAudioFrequently(std::string_view name) {
    PlayFromStart(AmbientWorld(), name);
}

void AudioList::IncrementAudioIndex() {
    // From 5 the index goes to 6; from 6 it reaches 7 and wraps to 3.
    if (++AudioIndex > 6)
        AudioIndex = 3;
}

void AudioList::DecrementAudioIndex() {
    // From 3 the index drops to 2 and wraps to 6.
    if (--AudioIndex < 3)
        AudioIndex = 6;
}

} // namespace game
