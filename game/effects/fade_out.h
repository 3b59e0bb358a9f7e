// FadeOut: fades the first graphic on its object to transparent, a fixed step per frame, then
// switches the object off; optionally rises while fading, declares the game over, and destroys
// the object.
//
// Sections: settings; working state; hooks; registration.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_codec.h"
#include "game/effects/over_status.h"

#include <string>

namespace engine {
class TypeRegistry;
class SpriteRenderer;
class RawImage;
class Image;
class Text;
} // namespace engine

namespace game {

/// A per-frame fade of one graphic (sprite renderer, raw image, image or text, first found).
class FadeOut : public engine::Behaviour {
public:
    // --- settings ---
    /// Opacity taken off every frame, on a 0..255 scale (frames, not seconds: 85 at the default).
    float fadeFactor = 3.0f;
    /// Destroy the object `destroyTime` scaled seconds after the fade ends.
    bool SelfDestroy = false;
    float destroyTime = 0.0f;
    /// Not used by this component.
    bool HideAim = true;
    /// Not used by this component.
    bool ShowAimOnExit = false;
    /// The result a game over reports.
    OverStatus gameOverStatus = OverStatus::Failed;
    /// Declare the game over (GameStatus.GameOver) when the fade ends.
    bool GameOver = false;
    /// Not used by this component.
    bool WaveCompleted = false;
    /// Rise along the object's own up axis while fading, `Speed` units per second.
    bool GoUp = false;
    float Speed = 3.0f;

    // --- hooks ---
    /// First frame: finds the graphics on its object and derives the result text.
    void Start() override;
    /// Every frame while active: one fade step; at 0 or below the fade ends.
    void Update() override;

    /// Current opacity, 0..255 (255 again once a fade has ended).
    float alpha() const { return alpha_; }
    /// "Passed" or "Failed" once started, "" before.
    const std::string& gameOverStatusText() const { return GameOverStatus_; }

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    engine::Color color_{0.0f, 0.0f, 0.0f, 0.0f}; // the faded graphic's colour, as last read
    float alpha_ = 255.0f;
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
    engine::Ref<engine::RawImage> rawImage_;
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::Text> text_;
    std::string GameOverStatus_;
};

} // namespace game
