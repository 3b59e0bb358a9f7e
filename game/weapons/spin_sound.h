// SpinSound: the minigun's motor, heard while its barrel spins: a spin-up, a seamless loop at
// speed and a run-down, following the barrel's MinigunBarrel being enabled and disabled.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/report_once.h"

#include <memory>

namespace engine {
class AudioSource;
class TypeRegistry;
} // namespace engine

namespace game {

class MinigunBarrel;

/// On the barrel object beside its MinigunBarrel and an AudioSource.
class SpinSound : public engine::Behaviour {
public:
    std::shared_ptr<const engine::AudioClip> spinUp;
    /// Played looping once up to speed.
    std::shared_ptr<const engine::AudioClip> spin;
    std::shared_ptr<const engine::AudioClip> spinDown;

    enum class Phase { Still, SpinningUp, Spinning, SpinningDown };
    Phase phase() const { return phase_; }

    void Start() override;
    /// Follows the barrel: starting, at speed, or running down.
    void Update() override;
    /// Put away (another gun, the menu): silent and still when it comes back.
    void OnDisable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void PlayClip(const std::shared_ptr<const engine::AudioClip>& clip, bool loop);

    MinigunBarrel* barrel_ = nullptr;
    engine::AudioSource* source_ = nullptr;
    Phase phase_ = Phase::Still;
    engine::ReportOnce reported_;
};

} // namespace game
