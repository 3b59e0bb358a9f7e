/*
 * Keeps a table of voices next to the device: each entry in use names its source and holds the
 * clip and settings last sent. Play assigns an entry and starts the clip, OnPresent compares each
 * live source with its entry and sends only differences, and Release or a dead handle puts the id
 * on free_ for reuse. OnInput moves the device's clock on and, when an awaited device is ready,
 * TakeDevice rebuilds the sounding and paused voices on it from the table.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <exception>

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : device_(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()) {}

AudioSystem::~AudioSystem() {
    if (!pending_.valid())
        return;
    // An open cannot be called off (SDL's probe runs to its end): the device it yields is
    // closed here, on this thread, before the rest of the world goes.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        Log::Info("audio: waiting for the sound device to finish opening, to close it");
    try {
        pending_.get().reset();
    } catch (const std::exception&) {
        // Nothing opened, so nothing to close.
    }
}

void AudioSystem::AwaitDevice(PendingAudioDevice pending) {
    pending_ = std::move(pending);
    awaitedSince_ = std::chrono::steady_clock::now();
}

void AudioSystem::Play(AudioSource& source) {
    // The source's id counts only while its entry still names this source; otherwise it takes the
    // last freed id, or a new one at the end, which keeps ids dense from 0.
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
    v.clip = source.clip;
    v.volume = source.effectiveVolume();
    v.pitch = source.effectivePitch();
    v.loop = source.loop;
    device_->Play(source.voice_, v.clip, v.loop, v.volume, v.pitch, 0.0);
}

void AudioSystem::Release(AudioSource& source) {
    const VoiceId id = source.voice_;
    source.voice_ = AudioSource::kNoVoice;
    // An entry that names another source is left alone, so its sound is not cut and its id is not
    // freed twice.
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
        // Play is where handles enter the table, and it takes an AudioSource, so the downcast
        // holds.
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
    if (!pending_.valid() ||
        pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    std::unique_ptr<AudioDevice> next;
    try {
        // get() leaves pending_ invalid even when it throws, so this runs once per awaited device.
        next = pending_.get();
    } catch (const std::exception& e) {
        Log::Error("audio: the sound device was not opened ({}); playing silently", e.what());
    }
    // A device that did not open has said so; the world plays on where it is.
    if (next)
        TakeDevice(std::move(next), world);
}

// Called after the current device's Update, so a one-shot that has just ended stays ended.
void AudioSystem::TakeDevice(std::unique_ptr<AudioDevice> next, const World& world) {
    const double waitedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - awaitedSince_)
            .count();
    // The clock must be current before Play: a headless device still at 0 in a world at 30 s would
    // see a 2 s clip as 30 s old at its next Update and end it.
    next->Update(world.time());
    int carried = 0;
    for (VoiceId id = 0; id < voices_.size(); ++id) {
        const Voice& v = voices_[id];
        if (v.source.IsNull() || !v.clip)
            continue;
        const bool paused = device_->IsPaused(id);
        if (!paused && !device_->IsPlaying(id))
            continue;
        // Play comes before SetPaused, which both backends ignore on a voice with nothing to play.
        next->Play(id, v.clip, v.loop, v.volume, v.pitch, device_->Position(id));
        if (paused)
            next->SetPaused(id, true);
        ++carried;
    }
    // Comes after the voices: the mixer's pause of all channels acts on those already started.
    if (device_->allPaused())
        next->SetAllPaused(true);
    device_ = std::move(next);
    Log::Info("audio: the sound device came in {:.0f} ms after it was asked for, at frame {}; "
              "{} {} carried over",
              waitedMs, world.time().frameCount, carried, carried == 1 ? "voice" : "voices");
}

} // namespace engine
