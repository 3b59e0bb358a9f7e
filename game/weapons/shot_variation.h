// ShotVariation: makes a gun's shots differ from one another, as real ones do: each shot takes
// the next of a few recorded takes and a small random pitch and level from the world's seeded
// generator, so a replay with the same seed sounds the same.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Random;
class TypeRegistry;
} // namespace engine

namespace game {

/// On a gun object beside its Player: the takes its shot sound alternates between and how far
/// each shot's pitch and level may wander.
class ShotVariation : public engine::Behaviour {
public:
    /// The takes, played in turn (none: the source keeps the clip it was given).
    std::vector<std::shared_ptr<const engine::AudioClip>> takes;
    /// Largest pitch change either way, as a fraction (0.04 = ±4 %).
    float pitchRange = 0.04f;
    /// Largest level change either way, in dB.
    float levelRangeDb = 1.5f;
    /// The source's volume at the middle of the range; below 1 so louder shots have room.
    float volume = 0.84f;

    /// Sets the next take, a pitch and a volume on `source` (two draws from `random`; none when
    /// both ranges are 0). Call just before `source.Play()`.
    void Vary(engine::AudioSource& source, engine::Random& random);
    /// The take the next Vary uses (0 with no takes).
    std::size_t nextTake() const { return next_; }

    static void Register(engine::TypeRegistry& registry);

private:
    std::size_t next_ = 0;
};

} // namespace game
