// AudioList: the names of the sound objects, the audio index and the two play operations.
#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

/// Static registry of sound object names ("Audio1" is the button click of the whole UI).
class AudioList {
public:
    static constexpr const char* BUTTON_CLICK = "Audio1";
    static constexpr const char* DROP_SOUND = "Audio2";
    static constexpr const char* CURRENCY = "Audio7";
    /// Stays within 3..6 under the two index operations.
    static inline int AudioIndex = 3;

    /// Plays the audio source of the object named `name`, unless it is already playing. The
    /// form without a world acts on the ambient one (docs/glossary.md, "Reaching the world").
    static void PlayAudio(engine::World& world, std::string_view name);
    static void PlayAudio(std::string_view name);
    /// Plays the audio source of the object named `name`, restarting it if it plays.
    static void PlayAudioFrequently(engine::World& world, std::string_view name);
    static void PlayAudioFrequently(std::string_view name);
    /// AudioIndex + 1; above 6 it wraps to 3.
    void IncrementAudioIndex();
    /// AudioIndex − 1; below 3 it wraps to 6.
    void DecrementAudioIndex();

    /// Puts AudioIndex back to its declared value.
    static void ResetToDefaults() { AudioIndex = 3; }
};

} // namespace game
