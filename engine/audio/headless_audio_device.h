// HeadlessAudioDevice: plays nothing, but keeps each voice "playing" for its clip's length on
// the game clock (scaled time), so rules that wait for a sound to end run the same in tests.
#pragma once

#include "engine/audio/audio_device.h"

#include <vector>

namespace engine {

/// A silent backend on the game clock: a voice plays for its clip's length of scaled seconds,
/// or for ever while it loops; paused time does not count.
class HeadlessAudioDevice final : public AudioDevice {
public:
    void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
              float pitch, double from) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    /// Seconds of the clip into the current pass: scaled seconds of playing × the pitch.
    double Position(VoiceId voice) const override;
    void Update(const Time& time) override;
    /// Records the state only: the headless clock is the game's, which stops with the world.
    void SetAllPaused(bool paused) override { allPaused_ = paused; }
    bool allPaused() const override { return allPaused_; }

    /// The volume last given to the voice.
    float Volume(VoiceId voice) const;
    /// The pitch the voice was last started with (1 when it never played).
    float Pitch(VoiceId voice) const;
    /// Times the voice has been started (tests count plays).
    int PlayCount(VoiceId voice) const;

private:
    bool allPaused_ = false;
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double start = 0.0; // clock time of the current pass's start (moved on while paused)
        float volume = 1.0f;
        float pitch = 1.0f; // a pass lasts the clip's length / pitch
        int plays = 0;
        bool paused = false;
        bool loop = false;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    std::vector<Voice> voices_; // indexed by voice id
    double now_ = 0.0;          // scaled clock at the last Update
};

} // namespace engine
