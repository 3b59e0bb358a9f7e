// SphereCollider: a sphere around the object's centre point.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// A sphere of `radius` metres (times the largest scale axis) around `center`.
class SphereCollider final : public Collider {
public:
    /// Radius in metres, before scale.
    float radius() const { return radius_; }
    void SetRadius(float radius);

    /// Registers "SphereCollider" with its fields.
    static void Register(TypeRegistry& r);

protected:
    ShapeKey MakeShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
