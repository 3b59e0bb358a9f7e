/*
 * Plays the splash sound, then reveals the icons on a timer. Start hides the icons and starts the
 * sound; Update waits until it stops, freezes the animation and hands one index at a time to
 * ShowIcon.
 */
#include "game/effects/game_logo.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace game {

void GameLogo::Start() {
    // Icons authored visible would show before the sound ends.
    for (const engine::ObjectRef& icon : bullets)
        if (engine::SceneObject* o = icon.get())
            o->SetActive(false);
    if (engine::AudioSource* sound = gameObject().GetComponent<engine::AudioSource>())
        sound->Play();
}

void GameLogo::Update() {
    engine::AudioSource* sound = gameObject().GetComponent<engine::AudioSource>();
    // An object without an audio source stops here each frame, so its icons stay hidden.
    if (!sound || sound->isPlaying())
        return;
    if (engine::Animator* animator = gameObject().GetComponent<engine::Animator>())
        animator->SetEnabled(false);
    if (bulletIndex_ > kIcons - 1)
        return;
    // Time counts only from here, so the first icon also waits a full delay after the sound.
    timer_ += world().time().deltaTime;
    if (!(timer_ > delay))
        return;
    ShowIcon(bulletIndex_);
    // Advances even when the icon was missing, so a gap takes its turn and the later icons keep
    // their timing.
    ++bulletIndex_;
    timer_ = 0.0f;
}

void GameLogo::ShowIcon(int index) {
    engine::SceneObject* icon = index < static_cast<int>(bullets.size())
                                    ? bullets[static_cast<std::size_t>(index)].get()
                                    : nullptr;
    // Null covers both a list that is too short and a slot whose object is unset or gone.
    if (icon) {
        icon->SetActive(true);
        return;
    }
    reported_.Error(0,
                    "GameLogo on \"{}\": no cartridge icon {} of {} in `bullets` — set the five "
                    "icons in the scene",
                    gameObject().name(), index + 1, kIcons);
}

void GameLogo::Register(engine::TypeRegistry& r) {
    r.Component<GameLogo>("GameLogo")
        .Field("bullets", &GameLogo::bullets)
        .Field("delay", &GameLogo::delay);
}

} // namespace game
