/*
 * Prepares an audio source for the next shot by choosing a clip in rotation and then setting pitch
 * and volume; it does not start playback.
 */
#include "game/weapons/shot_variation.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <cmath>

namespace game {

void ShotVariation::Vary(engine::AudioSource& source, engine::Random& random) {
    if (!takes.empty()) {
        // Brings the index back in range should `takes` have shrunk since the last shot. An unset
        // take keeps the source's clip but still uses up its turn.
        next_ %= takes.size();
        if (takes[next_])
            source.clip = takes[next_];
        next_ = (next_ + 1) % takes.size();
    }
    const float pitch = std::max(0.0f, pitchRange);
    const float level = std::max(0.0f, levelRangeDb);
    if (pitch == 0.0f && level == 0.0f) {
        source.pitch = 1.0f;
        source.volume = volume;
        return;
    }
    source.pitch = 1.0f + random.Range(-pitch, pitch);
    const float db = random.Range(-level, level);
    // Decibels become an amplitude factor: at 0.84, +1.5 dB gives about 0.998 and -1.5 dB about
    // 0.707.
    source.volume = std::clamp(volume * std::pow(10.0f, db / 20.0f), 0.0f, 1.0f);
}

void ShotVariation::Register(engine::TypeRegistry& registry) {
    registry.Component<ShotVariation>("ShotVariation")
        .Field("takes", &ShotVariation::takes)
        .Field("pitchRange", &ShotVariation::pitchRange)
        .Field("levelRangeDb", &ShotVariation::levelRangeDb)
        .Field("volume", &ShotVariation::volume);
}

} // namespace game
