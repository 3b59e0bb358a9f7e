/*
 * Turns calls and enable events on a source into commands for the world's sound backend. Play goes
 * through the AudioSystem, which assigns voice_ and starts the clip there; Stop, Pause, UnPause
 * and isPlaying use that voice on the device directly and do nothing, or answer false, before the
 * first Play. The voice survives Stop and disabling, so a later Play reuses it, and OnDestroy
 * hands it back.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::~AudioSource() = default;

float AudioSource::effectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// std::clamp would let a NaN through, so non-finite values become 1 first; otherwise 0 or a
// negative pitch gives 0.25 and 9 gives 4.
float AudioSource::effectivePitch() const {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
}

void AudioSource::Play() {
    if (!clip) {
        Stop();
        auto* system = world().GetSystem<AudioSystem>();
        // Mark is asked first because FirstNoClipReport records the name it is given; with no
        // AudioSystem the report is per source only.
        if (reported_.Mark(Missing::Clip) &&
            (!system || system->FirstNoClipReport(gameObject().name())))
            Log::Error("AudioSource on \"{}\": Play() without a clip — set its clip",
                       gameObject().name());
        return;
    }
    auto* system = world().GetSystem<AudioSystem>();
    if (!system) {
        reported_.Error(Missing::System,
                        "AudioSource on \"{}\": the world has no AudioSystem — add one with "
                        "world.AddSystem<AudioSystem>()",
                        gameObject().name());
        return;
    }
    system->Play(*this);
}

void AudioSource::Stop() {
    if (voice_ == kNoVoice)
        return;
    if (auto* system = world().GetSystem<AudioSystem>())
        system->device().Stop(voice_);
}

void AudioSource::Pause() {
    if (voice_ == kNoVoice)
        return;
    if (auto* system = world().GetSystem<AudioSystem>())
        system->device().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (voice_ == kNoVoice)
        return;
    if (auto* system = world().GetSystem<AudioSystem>())
        system->device().SetPaused(voice_, false);
}

// Having a voice does not mean sounding, since voice_ outlives Stop and the clip's end, so the
// device decides.
bool AudioSource::isPlaying() const {
    if (voice_ == kNoVoice || !clip)
        return false;
    const auto* system = world().GetSystem<AudioSystem>();
    return system && system->device().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (voice_ == kNoVoice)
        return;
    if (auto* system = world().GetSystem<AudioSystem>())
        system->Release(*this);
}

void AudioSource::Register(TypeRegistry& r) {
    r.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("pitch", &AudioSource::pitch)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

} // namespace engine
