// AudioDevice: what a sound backend offers the AudioSystem. Each AudioSource that has played is
// given a voice (a small id, dense from 0 and reused), which a mixer backend maps to a channel.
#pragma once

#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <memory>

namespace engine {

struct Time;

/// The voice of one source; a backend with channels uses it as the channel number.
using VoiceId = std::uint32_t;

/// A sound backend: the headless one (silent, on the game clock) or a mixer (SDL2_mixer).
/// Called on the main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts `clip` on `voice` `from` seconds into it (0: its start; seconds of the clip as
    /// recorded), cutting off what the voice was playing. The backend keeps the clip alive while
    /// it plays. `volume` is 0..1; `pitch` is the playback speed (1 as recorded; 1.04 plays 4 %
    /// higher and shorter), fixed for this play. A loop goes on from the clip's start; a one-shot
    /// started at or past its end plays nothing.
    virtual void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, bool loop,
                      float volume, float pitch, double from) = 0;
    /// Stops the voice (no-op when silent).
    virtual void Stop(VoiceId voice) = 0;
    /// Pauses or resumes the voice where it is; a paused voice is not playing.
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    /// Changes the volume (0..1) of what the voice plays.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Switches looping; a voice that stops looping ends at the end of its current pass.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    /// True from Play until the clip has ended (never, while looping), Stop or pause.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// True while the voice is paused on its own (SetPaused) and not yet stopped or ended.
    virtual bool IsPaused(VoiceId voice) const = 0;
    /// Seconds of the clip (as recorded, whatever the pitch) played in the current pass of a
    /// playing or paused voice; 0 when it is silent.
    virtual double Position(VoiceId voice) const = 0;
    /// Called once at the start of each frame (input phase), once the frame clock has moved on.
    virtual void Update(const Time& time) = 0;
    /// Pauses or resumes the whole output (the app went to the background, lost focus): every
    /// voice holds where it is and resumes there.
    virtual void SetAllPaused(bool paused) = 0;
    /// True while the whole output is paused.
    virtual bool allPaused() const = 0;
};

} // namespace engine
