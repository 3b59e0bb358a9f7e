/*
 * Fades one graphic by a fixed opacity step per frame and then runs the end of the effect. Start
 * caches the possible graphics and the result text; Update lowers the opacity, writes it to the
 * first graphic left and, at zero, switches the object off before any game over or destruction.
 */
#include "game/effects/fade_out.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/state/constant.h"
#include "game/state/game_status.h"

namespace game {

namespace {

// Keeps r, g, b and writes the new opacity; returns the colour as read.
engine::Color Fade(engine::Color& target, float alpha) {
    const engine::Color read = target;
    // Maps the 0..255 scale to the colour's 0..1: after one default step, 252 becomes about 0.988.
    target = engine::Color{read.r, read.g, read.b, alpha / 255.0f};
    return read;
}

} // namespace

void FadeOut::Start() {
    const engine::SceneObject& self = gameObject();
    spriteRenderer_ = self.GetComponent<engine::SpriteRenderer>();
    rawImage_ = self.GetComponent<engine::RawImage>();
    image_ = self.GetComponent<engine::Image>();
    text_ = self.GetComponent<engine::Text>();
    GameOverStatus_ = gameOverStatus == OverStatus::Passed ? Constant::Passed : Constant::Failed;
}

void FadeOut::Update() {
    if (!gameObject().activeSelf())
        return;
    // Not multiplied by frame time, so the fade goes on at time scale 0, while the rise below,
    // which uses deltaTime, stands still.
    alpha_ -= fadeFactor;
    // Only the first graphic that still exists fades; the others keep their opacity.
    if (engine::SpriteRenderer* s = spriteRenderer_.get())
        color_ = Fade(s->color, alpha_);
    else if (engine::RawImage* r = rawImage_.get())
        color_ = Fade(r->color, alpha_);
    else if (engine::Image* i = image_.get())
        color_ = Fade(i->color, alpha_);
    else if (engine::Text* t = text_.get())
        color_ = Fade(t->color, alpha_);
    if (GoUp)
        transform().Translate(glm::vec3(0.0f, Speed * world().time().deltaTime, 0.0f),
                              engine::Space::Self);
    if (alpha_ > 0.0f)
        return;
    // Restored before switching off, so an object activated again fades from full opacity.
    alpha_ = 255.0f;
    gameObject().SetActive(false);
    if (GameOver) {
        // Stored first, so the result is already in place when GameOver runs.
        GameStatus::GameOverStatus = GameOverStatus_;
        GameStatus::GameOver();
    }
    // The delay counts from the end of the fade, so the object waits for its destruction switched
    // off.
    if (SelfDestroy)
        world().Destroy(&gameObject(), destroyTime);
}

void FadeOut::Register(engine::TypeRegistry& r) {
    r.Component<FadeOut>("FadeOut")
        .Field("fadeFactor", &FadeOut::fadeFactor)
        .Field("SelfDestroy", &FadeOut::SelfDestroy)
        .Field("destroyTime", &FadeOut::destroyTime)
        .Field("HideAim", &FadeOut::HideAim)
        .Field("ShowAimOnExit", &FadeOut::ShowAimOnExit)
        .Field("gameOverStatus", &FadeOut::gameOverStatus)
        .Field("GameOver", &FadeOut::GameOver)
        .Field("WaveCompleted", &FadeOut::WaveCompleted)
        .Field("GoUp", &FadeOut::GoUp)
        .Field("Speed", &FadeOut::Speed);
}

} // namespace game
