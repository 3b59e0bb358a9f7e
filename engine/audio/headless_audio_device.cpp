#include "engine/audio/headless_audio_device.h"

#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The sequence scheduler's tolerance, so a sound ends in the frame a Wait of its length resumes.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) {
    return voice < voices_.size() ? &voices_[voice] : nullptr;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) const {
    return voice < voices_.size() ? &voices_[voice] : nullptr;
}

void HeadlessAudioDevice::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                               bool loop, float volume, float pitch, double from) {
    if (voice >= voices_.size())
        voices_.resize(voice + 1);
    Voice& v = voices_[voice];
    v.clip = clip;
    v.volume = volume;
    v.pitch = pitch > 0.0f ? pitch : 1.0f;
    // Started part-way: as if it had begun that much playing time ago (Update wraps a loop).
    from = std::isfinite(from) ? std::max(from, 0.0) : 0.0;
    v.start = now_ - from / static_cast<double>(v.pitch);
    v.loop = loop;
    v.paused = false;
    ++v.plays;
    if (!loop && clip && from >= static_cast<double>(clip->length()))
        v.clip.reset(); // nothing of it left to play
}

void HeadlessAudioDevice::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->clip.reset();
        v->paused = false;
    }
}

void HeadlessAudioDevice::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice); v && v->clip)
        v->paused = paused;
}

void HeadlessAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice))
        v->volume = volume;
}

void HeadlessAudioDevice::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Find(voice))
        v->loop = loop;
}

bool HeadlessAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->clip && !v->paused;
}

// Runs at the start of each frame, once the clock has moved on, so every query in the frame sees
// the same answer.
void HeadlessAudioDevice::Update(const Time& time) {
    const double dt = time.time - now_;
    now_ = time.time;
    for (Voice& v : voices_) {
        if (!v.clip)
            continue;
        if (v.paused) {
            v.start += dt;
            continue;
        }
        const double length = v.clip->length() / static_cast<double>(v.pitch);
        const double elapsed = now_ - v.start;
        if (v.loop) {
            if (length > 0.0 && elapsed >= length)
                v.start += std::floor(elapsed / length) * length;
        } else if (elapsed + kTimeEpsilon >= length) {
            v.clip.reset();
        }
    }
}

bool HeadlessAudioDevice::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->clip && v->paused;
}

double HeadlessAudioDevice::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->clip ? (now_ - v->start) * static_cast<double>(v->pitch) : 0.0;
}

float HeadlessAudioDevice::Volume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

float HeadlessAudioDevice::Pitch(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->pitch : 1.0f;
}

int HeadlessAudioDevice::PlayCount(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->plays : 0;
}

} // namespace engine
