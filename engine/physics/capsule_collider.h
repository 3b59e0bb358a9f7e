// CapsuleCollider: a cylinder with round caps along one of the object's own axes.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// A capsule `height` metres long overall (caps included) and `radius` thick, along `direction`.
class CapsuleCollider final : public Collider {
public:
    /// Radius in metres, before scale (scaled by the larger of the two cross axes).
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Length from cap to cap in metres, before scale; never less than twice the radius.
    float height() const { return height_; }
    void SetHeight(float height);
    /// Axis of the capsule: 0 X, 1 Y, 2 Z (other values are read as Y).
    int direction() const { return direction_; }
    void SetDirection(int direction);

    /// Registers "CapsuleCollider" with its fields.
    static void Register(TypeRegistry& r);

protected:
    ShapeKey MakeShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
