// RandomScale: sizes an effect a little differently each time (a bullet hole, a puff), so
// repeats side by side do not look stamped.
#pragma once

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Multiplies its object's scale once, on the first frame, by a factor drawn between `minScale`
/// and `maxScale` from the shared generator (one draw; none when the two are equal).
class RandomScale : public engine::Behaviour {
public:
    /// Smallest factor.
    float minScale = 0.85f;
    /// Largest factor.
    float maxScale = 1.15f;

    /// Draws the factor and scales; called once.
    void Start() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);
};

} // namespace game
