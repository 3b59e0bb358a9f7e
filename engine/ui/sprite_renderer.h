// SpriteRenderer: a sprite drawn in the 3D world at its object's transform.
#pragma once

#include "engine/core/component.h"
#include "engine/image/sprite.h"
#include "engine/reflect/field_types.h"

#include <memory>

namespace engine {

class TypeRegistry;

/// A world-space sprite: sized by its pixels per unit, placed by its pivot at the object's
/// position and facing the object's -Z. Drawn by the renderer; not part of UI hit testing.
class SpriteRenderer : public Behaviour {
public:
    /// What it draws; null draws nothing.
    std::shared_ptr<const Sprite> sprite;
    /// Tint multiplied into the sprite; fades write its alpha.
    Color color;
    /// Mirrors the sprite left to right.
    bool flipX = false;
    /// Drawn after renderers with a lower order.
    int sortingOrder = 0;

    /// Registers the type and its fields.
    static void Register(TypeRegistry& r);
};

} // namespace engine
