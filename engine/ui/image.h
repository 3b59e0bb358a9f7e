// Image: a sprite drawn in a UI rectangle, optionally filled part-way (loading bars).
#pragma once

#include "engine/image/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_enum_codec.h"

#include <memory>

namespace engine {

/// How much of an image is drawn.
enum class FillMethod { None, Horizontal };

inline constexpr std::array<std::string_view, 2> kFillMethodNames{"None", "Horizontal"};
ENGINE_UI_ENUM_CODEC(FillMethod, kFillMethodNames);

/// A sprite stretched over its rectangle (a plain colour when it has none).
class Image : public Graphic {
public:
    /// What it draws; null draws the colour alone.
    std::shared_ptr<const Sprite> sprite;
    /// The drawn fraction with a Horizontal fill, growing from the left. Kept as written;
    /// drawing clamps it to [0, 1].
    float fillAmount = 1.0f;
    /// None draws it whole; Horizontal draws the left `fillAmount` of it.
    FillMethod fillMethod = FillMethod::None;
    /// Keeps the sprite's aspect ratio inside the rectangle (centred) instead of stretching.
    bool preserveAspect = false;
    /// A backdrop: drawn, and taking presses, out to the screen's edges on every side where its
    /// rectangle reaches its root canvas's, past the safe area; not into strips reserved for
    /// another overlay, unless its canvas ignores them. Its layout, and so its children's, stays
    /// inside the canvas.
    bool ignoreSafeArea = false;

    /// The fraction drawn, in [0, 1] (1 unless filled).
    float DrawnFraction() const;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
