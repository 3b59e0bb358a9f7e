/*
 * Gives a casing its limited life and its impact sounds: the first frame books the destruction,
 * and collisions until then may play a clip.
 */
#include "game/weapons/shell.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "game/state/game_status.h"

namespace game {

void shell::Start() {
    world().Destroy(&gameObject(), waitTime);
}

void shell::OnCollisionEnter(const engine::Collision&) {
    // Tested first, so with the noise off a casing lacking a source or clips reports nothing.
    if (!GameStatus::ShellNoise)
        return;
    engine::AudioSource* source = myAudioSource.get();
    if (source == nullptr || shellsounds.empty()) {
        // A casing bounces several times; one line per casing is enough.
        reportedMissing_.Error(0,
                               "shell on \"{}\": no {} to clink with — set it on the casing "
                               "template",
                               gameObject().name(),
                               source ? "clip in shellsounds" : "myAudioSource");
        return;
    }
    // The empty check above guarantees at least one clip. With three clips the bounds are 0 and 3,
    // and the result is used directly as an index, so this relies on Range leaving out its upper
    // bound.
    const int pick = world().random().Range(0, static_cast<int>(shellsounds.size()));
    source->clip = shellsounds[static_cast<std::size_t>(pick)];
    source->Play();
}

void shell::Register(engine::TypeRegistry& registry) {
    registry.Component<shell>("shell")
        .Field("waitTime", &shell::waitTime)
        .Field("myAudioSource", &shell::myAudioSource)
        .Field("shellsounds", &shell::shellsounds);
}

} // namespace game
