// SdlMixerDevice: the AudioDevice on SDL2_mixer. Each voice is a mixer channel; clips are
// converted once to the device's format and kept as chunks while any voice may play them. The
// mixer has no pitch control, so a pitch is a resampled chunk, one per clip and 1 % step. A clip
// started part-way plays a chunk over the tail of those bytes, freed once it has played.
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine::sdl {

struct MixerApi;

/// Mixer-backed voices. Open() starts SDL's audio; without a sound device use the headless one.
class SdlMixerDevice final : public AudioDevice {
public:
    /// Opens the default sound device; null (one log line) when there is none, so the caller
    /// falls back to the silent device and the game runs on.
    static std::unique_ptr<SdlMixerDevice> Open();
    /// Open() on a worker thread, so the driver's probe (about 0.1 s where there is no sound
    /// card) does not hold up the first frames; hand the result to AudioSystem::AwaitDevice.
    /// Call it once the main thread's own SDL subsystems are started.
    static PendingAudioDevice OpenInBackground();
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
              float pitch, double from) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    /// From the pass's start on the SDL clock (the mixer's own position is not exposed).
    double Position(VoiceId voice) const override;
    void Update(const Time& time) override;
    void SetAllPaused(bool paused) override;
    bool allPaused() const override { return allPaused_; }

    /// Closes and opens the sound output again (its device was removed and a device added):
    /// every voice is stopped, the converted clips are kept when the format is unchanged. False
    /// (one line) when no output could be opened; the game plays on silently.
    bool Reopen();
    /// Times Reopen succeeded.
    int reopenCount() const { return reopens_; }

    /// Chunks converted so far (one per distinct clip and pitch step).
    std::size_t chunkCount() const { return chunks_.size(); }
    /// Chunks over the tail of a clip, held while a voice started part-way plays them.
    int tailCount() const { return tails_; }

private:
    SdlMixerDevice(const MixerApi& mix, int frequency, std::uint16_t format, int channels);

    struct Chunk {
        std::shared_ptr<const AudioClip> clip; // kept alive while the chunk may play
        std::vector<std::uint8_t> bytes;       // the chunk's samples (the chunk does not own them)
        Mix_Chunk* chunk = nullptr;
        double seconds = 0.0; // playing time at its pitch
    };
    struct Voice {
        const Chunk* chunk = nullptr;
        Mix_Chunk* tail = nullptr; // the first pass of a part-way start (over chunk's bytes)
        bool loop = false;
        bool paused = false;
        bool active = false;         // between Play and Stop / end
        std::int64_t startMs = 0;    // when the current pass started (or would have, part-way)
        std::int64_t pausedAtMs = 0; // the clock it stopped at, while paused
    };

    struct ChunkKey {
        const AudioClip* clip;
        int pitchStep; // pitch in hundredths
        bool operator==(const ChunkKey&) const = default;
    };
    struct ChunkKeyHash {
        std::size_t operator()(const ChunkKey& k) const {
            return std::hash<const void*>()(k.clip) ^ (static_cast<std::size_t>(k.pitchStep) << 1);
        }
    };

    Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, int pitchStep);
    void EnsureChannels(VoiceId voice);
    // Plays the voice's chunk (or tail) as `passSeconds` into its pass.
    void Start(VoiceId voice, double passSeconds);
    void FreeTail(Voice& voice);
    // SDL's clock, held still while the whole output is paused.
    std::int64_t ClockMs() const;

    bool allPaused_ = false;
    std::int64_t pausedAtMs_ = 0;
    int reopens_ = 0;
    const MixerApi& mix_; // SDL2_mixer, loaded when sound first starts
    int frequency_;
    std::uint16_t format_;
    int channels_;
    int allocated_ = 0;
    int tails_ = 0;
    std::unordered_map<ChunkKey, Chunk, ChunkKeyHash> chunks_;
    std::vector<Voice> voices_;
};

} // namespace engine::sdl
