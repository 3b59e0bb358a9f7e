// AudioSystem: owns the sound backend, gives each playing source a voice, advances the backend
// at the start of each frame and passes setting changes on in the present phase. A device that
// opens elsewhere (a worker thread) comes in through AwaitDevice; until then the world plays on
// the device it has, and every voice carries over to the new one where it is.
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/core/object.h"
#include "engine/core/world_system.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioSource;

/// A sound device being opened elsewhere (a worker thread); it yields null when none opened.
using PendingAudioDevice = std::future<std::unique_ptr<AudioDevice>>;

/// The world's sound: sources → voices → the device (headless unless the app picks another).
class AudioSystem final : public WorldSystem {
public:
    /// Uses `device`, or the silent headless device when null.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
    /// Waits for a device still opening, then closes it.
    ~AudioSystem() override;

    /// The backend (another one once an awaited device has come in).
    AudioDevice& device() { return *device_; }
    const AudioDevice& device() const { return *device_; }

    /// Takes the device `pending` yields once it is ready (asked at the start of each frame,
    /// never waited for): every playing or paused voice goes on there where it is, with its
    /// volume and loop. A null device keeps the current one.
    void AwaitDevice(PendingAudioDevice pending);
    /// True while an awaited device has not come in.
    bool awaitingDevice() const { return pending_.valid(); }

    /// Starts the source's clip on its voice (assigned on first use).
    void Play(AudioSource& source);
    /// Frees the source's voice (stopping it); called when the source goes away.
    void Release(AudioSource& source);
    /// Voices in use.
    std::size_t voiceCount() const { return voices_.size() - free_.size(); }

    /// Takes an awaited device that is ready and advances the device to this frame's clock,
    /// before any behaviour asks what plays.
    void OnInput(World& world) override;
    /// Sends changed volume, mute and loop settings to the device and frees the voices of
    /// destroyed sources.
    void OnPresent(World& world) override;
    /// True the first time it is asked about `objectName`: sources on objects of one name (a
    /// template's instances, such as every casing) report a missing clip once between them.
    bool FirstNoClipReport(const std::string& objectName) {
        return reportedNoClip_.insert(objectName).second;
    }

private:
    struct Voice {
        Handle source;                         // null: free
        std::shared_ptr<const AudioClip> clip; // what it was last started with
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };
    void TakeDevice(std::unique_ptr<AudioDevice> next, const World& world);

    std::unique_ptr<AudioDevice> device_;
    PendingAudioDevice pending_;
    std::chrono::steady_clock::time_point awaitedSince_;
    std::vector<Voice> voices_; // indexed by VoiceId
    std::vector<VoiceId> free_;
    std::unordered_set<std::string> reportedNoClip_;
};

} // namespace engine
