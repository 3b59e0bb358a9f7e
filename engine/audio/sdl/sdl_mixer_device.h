// SdlMixerDevice: the AudioDevice on SDL2_mixer. Each voice is a mixer channel; clips are
// converted once to the device's format and kept as chunks while any voice may play them. The
// mixer has no pitch control, so a pitch is a resampled chunk, one per clip and 1 % step.
#pragma once

#include "engine/audio/audio_device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine::sdl {

/// Mixer-backed voices. Open() starts SDL's audio; without a sound device use the headless one.
class SdlMixerDevice final : public AudioDevice {
public:
    /// Opens the default sound device; null (one log line) when there is none, so the caller
    /// falls back to the silent device and the game runs on.
    static std::unique_ptr<SdlMixerDevice> Open();
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
              float pitch) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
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

private:
    SdlMixerDevice(int frequency, std::uint16_t format, int channels);

    struct Chunk {
        std::shared_ptr<const AudioClip> clip; // kept alive while the chunk may play
        std::vector<std::uint8_t> bytes;       // the chunk's samples (the chunk does not own them)
        Mix_Chunk* chunk = nullptr;
        double seconds = 0.0; // playing time at its pitch
    };
    struct Voice {
        const Chunk* chunk = nullptr;
        bool loop = false;
        bool paused = false;
        bool active = false;       // between Play and Stop / end
        std::uint64_t startMs = 0; // when the current pass started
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
    void Start(VoiceId voice);

    bool allPaused_ = false;
    std::uint64_t pausedAtMs_ = 0;
    int reopens_ = 0;
    int frequency_;
    std::uint16_t format_;
    int channels_;
    int allocated_ = 0;
    std::unordered_map<ChunkKey, Chunk, ChunkKeyHash> chunks_;
    std::vector<Voice> voices_;
};

} // namespace engine::sdl
