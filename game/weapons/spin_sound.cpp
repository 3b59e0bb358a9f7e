/*
 * Drives one audio source as a small state machine that follows whether the barrel component is
 * enabled. Start looks up both components, Update compares the barrel with the current phase and
 * moves on when the barrel changes or a clip runs out, and OnDisable resets the machine.
 */
#include "game/weapons/spin_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "game/weapons/minigun_barrel.h"

namespace game {

void SpinSound::Start() {
    barrel_ = gameObject().GetComponent<MinigunBarrel>();
    source_ = gameObject().GetComponent<engine::AudioSource>();
    if (!barrel_ || !source_)
        reported_.Error(0,
                        "SpinSound on \"{}\": needs a MinigunBarrel and an AudioSource on the "
                        "same object",
                        gameObject().name());
}

// An unset clip stops the source, so the previous sound does not linger and Update finds nothing
// playing and moves to the next phase.
void SpinSound::PlayClip(const std::shared_ptr<const engine::AudioClip>& clip, bool loop) {
    source_->loop = loop;
    source_->clip = clip;
    if (clip)
        source_->Play();
    else
        source_->Stop();
}

void SpinSound::Update() {
    if (!barrel_ || !source_)
        return;
    const bool turning = barrel_->enabled();
    switch (phase_) {
    case Phase::Still:
    case Phase::SpinningDown:
        // A barrel that restarts during the run-down cuts it off and plays the spin-up from the
        // Still path.
        if (turning) {
            PlayClip(spinUp, false);
            phase_ = Phase::SpinningUp;
        } else if (phase_ == Phase::SpinningDown && !source_->isPlaying()) {
            phase_ = Phase::Still;
        }
        break;
    case Phase::SpinningUp:
        if (!turning) {
            PlayClip(spinDown, false);
            phase_ = Phase::SpinningDown;
        } else if (!source_->isPlaying()) {
            // The spin-up has played out with the barrel still turning, so the loop takes over.
            PlayClip(spin, true);
            phase_ = Phase::Spinning;
        }
        break;
    case Phase::Spinning:
        if (!turning) {
            PlayClip(spinDown, false);
            phase_ = Phase::SpinningDown;
        }
        break;
    }
}

void SpinSound::OnDisable() {
    // The source is null when Start found none or has not run yet.
    if (source_) {
        source_->loop = false;
        source_->Stop();
    }
    phase_ = Phase::Still;
}

void SpinSound::Register(engine::TypeRegistry& registry) {
    registry.Component<SpinSound>("SpinSound")
        .Field("spinUp", &SpinSound::spinUp)
        .Field("spin", &SpinSound::spin)
        .Field("spinDown", &SpinSound::spinDown);
}

} // namespace game
