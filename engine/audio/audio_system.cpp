#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/world.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Play(AudioSource& source) {
    if (source.voice_ == AudioSource::kNoVoice || source.voice_ >= voices_.size() ||
        voices_[source.voice_].source != source.handle()) {
        if (!free_.empty()) {
            source.voice_ = free_.back();
            free_.pop_back();
        } else {
            source.voice_ = static_cast<VoiceId>(voices_.size());
            voices_.push_back({});
        }
        voices_[source.voice_].source = source.handle();
    }
    Voice& v = voices_[source.voice_];
    v.volume = source.effectiveVolume();
    v.loop = source.loop;
    device_->Play(source.voice_, source.clip, v.loop, v.volume, source.effectivePitch());
}

void AudioSystem::Release(AudioSource& source) {
    const VoiceId id = source.voice_;
    source.voice_ = AudioSource::kNoVoice;
    if (id >= voices_.size() || voices_[id].source != source.handle())
        return;
    device_->Stop(id);
    voices_[id] = {};
    free_.push_back(id);
}

void AudioSystem::OnPresent(World& world) {
    for (VoiceId id = 0; id < voices_.size(); ++id) {
        Voice& v = voices_[id];
        if (v.source.IsNull())
            continue;
        Object* o = world.Resolve(v.source);
        if (!o) {
            // Destroyed without OnDestroy (it never woke): the voice is freed here.
            device_->Stop(id);
            v = {};
            free_.push_back(id);
            continue;
        }
        const auto& source = *static_cast<const AudioSource*>(static_cast<const Component*>(o));
        const float volume = source.effectiveVolume();
        if (volume != v.volume) {
            v.volume = volume;
            device_->SetVolume(id, volume);
        }
        if (source.loop != v.loop) {
            v.loop = source.loop;
            device_->SetLoop(id, v.loop);
        }
    }
}

void AudioSystem::OnInput(World& world) {
    device_->Update(world.time());
}

} // namespace engine
