// shell: an ejected cartridge casing. It removes itself a fixed time after its first frame and
// clinks on every impact while casing noise is on.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/report_once.h"

#include <memory>
#include <vector>

namespace engine {
class TypeRegistry;
struct Collision;
} // namespace engine

namespace game {

/// The casing behaviour on a gun's casing template (with a Rigidbody, a collider and a source).
class shell : public engine::Behaviour {
public:
    /// Lifetime in scaled seconds, counted from the casing's first frame.
    float waitTime = 2.0f;
    /// The source that plays the clink.
    engine::Ref<engine::AudioSource> myAudioSource;
    /// The clinks to choose from, one at random per impact.
    std::vector<std::shared_ptr<const engine::AudioClip>> shellsounds;

    /// First frame: schedules the casing's own destruction `waitTime` seconds later.
    void Start() override;
    /// Each impact: plays a random clip of `shellsounds` from its start while GameStatus's
    /// casing noise is on (read anew at each impact).
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// Registers "shell" with its fields.
    static void Register(engine::TypeRegistry& registry);

private:
    engine::ReportOnce reportedMissing_;
};

} // namespace game
