// BoxCollider: an axis-aligned box in the object's own axes.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// A box of `size` metres (before scale) around `center`.
class BoxCollider final : public Collider {
public:
    /// Full edge lengths in the object's own axes (metres, before scale).
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 size);

    /// Registers "BoxCollider" with its fields.
    static void Register(TypeRegistry& r);

protected:
    ShapeKey MakeShape(const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};

} // namespace engine
