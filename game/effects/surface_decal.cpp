#include "game/effects/surface_decal.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/reflect/type_registry.h"

#include <cmath>
#include <vector>

namespace game {

void SurfaceDecal::Start() {
    if (!(reach > 0.0f))
        return;
    engine::World& w = world();
    engine::Transform& t = transform();
    const glm::vec3 origin = t.position(), ahead = t.forward();
    engine::RaycastHit best;
    bool found = false;
    std::vector<engine::RaycastHit> hits;
    for (const glm::vec3 dir : {ahead, glm::vec3(0.0f, -1.0f, 0.0f)}) {
        hits.clear();
        engine::Physics::RaycastAll(w, origin, dir, reach, hits);
        // Only a face turned towards the ray: the mark may start inside what burst (the
        // grenade's own collider lingers a moment).
        for (const engine::RaycastHit& h : hits)
            if (h.distance > 1e-4f && glm::dot(h.normal, dir) < -0.1f) {
                if (!found || h.distance < best.distance)
                    best = h;
                found = true;
                break;
            }
    }
    if (!found)
        return;
    const glm::vec3 n = best.normal;
    // On a floor or ceiling the mark keeps its streaks along the line of fire.
    const glm::vec3 up = std::abs(n.y) > 0.9f ? ahead : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 at = best.point + n * lift;
    t.SetPosition(at);
    t.LookAt(at - n, up);
}

void SurfaceDecal::Register(engine::TypeRegistry& r) {
    r.Component<SurfaceDecal>("SurfaceDecal")
        .Field("reach", &SurfaceDecal::reach)
        .Field("lift", &SurfaceDecal::lift);
}

} // namespace game
