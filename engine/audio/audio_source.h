// AudioSource: plays one clip at a time on its object, through the world's AudioSystem.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"
#include "engine/core/report_once.h"

#include <limits>
#include <memory>

namespace engine {

class TypeRegistry;

/// A player of one clip: Play restarts it from the start. Settings changed while it plays
/// (volume, mute, loop) reach the sound in the same frame's present phase.
class AudioSource : public Behaviour {
public:
    /// No voice yet (the source has never played).
    static constexpr VoiceId kNoVoice = std::numeric_limits<VoiceId>::max();

    AudioSource() = default;
    ~AudioSource() override;

    /// The clip Play() plays.
    std::shared_ptr<const AudioClip> clip;
    /// Plays the clip over and over; switched off while playing, the sound ends with its pass.
    bool loop = false;
    /// 0..1 (values outside are clamped).
    float volume = 1.0f;
    /// Plays the clip each time the source becomes enabled and active (off by default: a sound
    /// plays only when asked).
    bool playOnAwake = false;
    /// Silences the sound without stopping it (it keeps its place and `isPlaying`).
    bool mute = false;
    /// Playback speed for the next Play (1 as recorded; 1.04 is 4 % higher and shorter); taken
    /// when the sound starts, clamped to 0.25..4.
    float pitch = 1.0f;

    /// Plays `clip` from its start, cutting off what this source was playing. Without a clip it
    /// stops and logs one error line for this source.
    void Play();
    /// Stops the sound.
    void Stop();
    /// Holds the sound where it is (not playing until UnPause).
    void Pause();
    /// Resumes a paused sound.
    void UnPause();
    /// True while the sound plays: from Play until the clip's length has passed (headless: in
    /// scaled seconds), for ever while looping; false without a clip, when stopped or paused.
    bool isPlaying() const;
    /// The volume the device is given: 0 when muted, else `volume` clamped to 0..1.
    float effectiveVolume() const;
    /// The pitch the device is given: `pitch` clamped to 0.25..4.
    float effectivePitch() const;
    /// The voice this source plays on, or kNoVoice.
    VoiceId voice() const { return voice_; }

    /// Plays when `playOnAwake` and it has a clip.
    void OnEnable() override;
    /// A disabled or deactivated source stops.
    void OnDisable() override;
    /// Gives its voice back.
    void OnDestroy() override;

    /// Registers the type, its fields and methods.
    static void Register(TypeRegistry& registry);

private:
    friend class AudioSystem;
    VoiceId voice_ = kNoVoice;
    enum class Missing : std::uint8_t { Clip, System };
    ReportOnce reported_;
};

} // namespace engine
