// Frustum: the six planes of a view-projection (perspective or orthographic), and whether a
// sphere may show in it — the culling test of the camera passes and of the shadow map.
#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

/// The planes of a clip volume, each facing inwards (normal unit length).
class Frustum {
public:
    /// The volume `viewProjection` maps to the GL clip cube.
    explicit Frustum(const glm::mat4& viewProjection);

    /// False only when the sphere lies wholly outside one plane (it cannot show).
    bool Sees(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{};
};

} // namespace engine
