// AudioSystem: owns the sound backend, gives each playing source a voice, advances the backend
// at the start of each frame and passes setting changes on in the present phase.
#pragma once

#include "engine/audio/audio_device.h"
#include "engine/core/object.h"
#include "engine/core/world_system.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class AudioSource;

/// The world's sound: sources → voices → the device (headless unless the app picks another).
class AudioSystem final : public WorldSystem {
public:
    /// Uses `device`, or the silent headless device when null.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device = nullptr);
    ~AudioSystem() override;

    /// The backend.
    AudioDevice& device() { return *device_; }
    const AudioDevice& device() const { return *device_; }

    /// Starts the source's clip on its voice (assigned on first use).
    void Play(AudioSource& source);
    /// Frees the source's voice (stopping it); called when the source goes away.
    void Release(AudioSource& source);
    /// Voices in use.
    std::size_t voiceCount() const { return voices_.size() - free_.size(); }

    /// Advances the device to this frame's clock, before any behaviour asks what plays.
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
        Handle source; // null: free
        float volume = 1.0f;
        bool loop = false;
    };
    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_; // indexed by VoiceId
    std::vector<VoiceId> free_;
    std::unordered_set<std::string> reportedNoClip_;
};

} // namespace engine
