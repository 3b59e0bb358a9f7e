// PhysicsWorld: ray casts, tested analytically against the primitives (see physics_world.cpp for
// the parts).
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/grouped_broadphase.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;
using namespace physics_detail;

// ---------------------------------------------------------------------------------------------
// Ray casts

namespace {

// Ray against one primitive in its own frame: the entry distance along the unit direction and
// the outward normal there. A ray that starts inside (or on) the primitive does not hit it.
bool RayPrimitive(const ShapeKey& key, const glm::vec3& o, const glm::vec3& d, float& t,
                  glm::vec3& normal) {
    // Ruling out an inside start first lets the cases below take the nearer root as the entry; a
    // negative one then means the primitive lies behind the ray.
    if (key.Contains(o))
        return false;
    switch (key.kind) {
    case ShapeKind::Box: {
        // Slab test: the ray is inside the box from its latest entry between a pair of faces to
        // its earliest exit. With half sizes 1, origin (-3, 0, 0) and direction (1, 0, 0), x gives
        // 2 and 4 while y and z are skipped as parallel, so t is 2 and the normal (-1, 0, 0).
        float tNear = -1e30f, tFar = 1e30f;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these two faces would divide by nearly zero; it can reach the box
            // only if it already runs between them.
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > key.dims[i])
                    return false;
                continue;
            }
            float t1 = (-key.dims[i] - o[i]) / d[i];
            float t2 = (key.dims[i] - o[i]) / d[i];
            if (t1 > t2)
                std::swap(t1, t2);
            if (t1 > tNear) {
                tNear = t1;
                axis = i;
            }
            tFar = std::min(tFar, t2);
            if (tNear > tFar || tFar < 0.0f)
                return false;
        }
        if (axis < 0 || tNear < 0.0f)
            return false;
        t = tNear;
        normal = glm::vec3(0.0f);
        normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }
    case ShapeKind::Sphere: {
        // With a unit direction the quadratic's leading factor is 1 and b is half the linear one.
        // Radius 1, origin (-3, 0, 0), direction (1, 0, 0): b = -3, c = 8, disc = 1, so t = 2.
        const float r = key.dims.x;
        const float b = glm::dot(o, d);
        const float c = glm::dot(o, o) - r * r;
        const float disc = b * b - c;
        if (disc < 0.0f)
            return false;
        t = -b - std::sqrt(disc);
        if (t < 0.0f)
            return false;
        normal = (o + d * t) / r;
        return true;
    }
    case ShapeKind::Capsule: {
        const int a = key.axis;
        const float r = key.dims.x, half = key.dims.y;
        float best = 1e30f;
        // The side: the infinite cylinder, kept where the hit lies between the caps.
        glm::vec3 op = o, dp = d;
        // Dropping the long axis leaves a circle test in the plane across it. dp may then be
        // shorter than a unit vector, which is why qa stays in the formula; ts still measures
        // distance along d.
        op[a] = 0.0f;
        dp[a] = 0.0f;
        const float qa = glm::dot(dp, dp);
        if (qa > 1e-12f) {
            const float qb = glm::dot(op, dp);
            const float qc = glm::dot(op, op) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                const float ts = (-qb - std::sqrt(disc)) / qa;
                const float along = o[a] + d[a] * ts;
                if (ts >= 0.0f && std::abs(along) <= half) {
                    best = ts;
                    normal = (op + dp * ts) / r;
                }
            }
        }
        // The caps: spheres at both ends.
        for (float end : {-half, half}) {
            // Shifting the origin puts the cap's centre at zero, as in the sphere case. The inner
            // halves of the spheres need no special care: a ray from outside meets the capsule's
            // surface sooner, and the smallest distance wins.
            glm::vec3 oc = o;
            oc[a] -= end;
            const float b = glm::dot(oc, d);
            const float c = glm::dot(oc, oc) - r * r;
            const float disc = b * b - c;
            if (disc < 0.0f)
                continue;
            const float ts = -b - std::sqrt(disc);
            if (ts >= 0.0f && ts < best) {
                best = ts;
                normal = (oc + d * ts) / r;
            }
        }
        if (best >= 1e30f)
            return false;
        t = best;
        return true;
    }
    case ShapeKind::None:
        break;
    }
    return false;
}

} // namespace

// Walks the broadphase's boxes along the ray and tests the primitives analytically: cheaper
// than Bullet's general convex casts, and exact about rays that start inside.
struct RayCollector : physics_detail::GroupedRayCallback {
    // The traversal reads the inverse direction, the signs and m_lambda_max from the base class,
    // so they must be set before rayTest. d has to be a unit vector, so that len and the hit
    // distances share one unit.
    RayCollector(const PhysicsWorld& w, const glm::vec3& o, const glm::vec3& d, float len,
                 TriggerHits tr, std::vector<RaycastHit>* all)
        : physics(w), origin(o), direction(d), reach(len), triggers(tr), hits(all) {
        const btVector3 dir = ToBt(d);
        m_rayDirectionInverse.setValue(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0],
                                       dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                                       dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
        m_signs[0] = m_rayDirectionInverse[0] < 0.0;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0;
        m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The user index tells what the user pointer holds, so it is checked before the cast. A
        // body's colliders are tested one by one, since a hit names a collider and not just its
        // body.
        if (object->getUserIndex() == kIsCollider) {
            Test(*static_cast<Collider*>(object->getUserPointer()), object->getWorldTransform());
        } else if (object->getUserIndex() == kIsBody) {
            physics.ForEachSolid(*object,
                                 [&](Collider& c, const btTransform& pose) { Test(c, pose); });
        }
        return true;
    }

    void Test(Collider& c, const btTransform& pose) {
        if (c.isTrigger() && triggers == TriggerHits::Ignore)
            return;
        // The ray goes into the collider's frame. The pose has rotation and translation but no
        // scale, so the transposed basis is its inverse and t is also the distance in the world.
        const btMatrix3x3& basis = pose.getBasis();
        const glm::vec3 o = ToGlm(basis.transpose() * (ToBt(origin) - pose.getOrigin()));
        const glm::vec3 d = ToGlm(basis.transpose() * ToBt(direction));
        float t = 0.0f;
        glm::vec3 n(0.0f);
        if (!physics.RayCollider(c, o, d, t, n) || t > reach)
            return;
        if (!hits && t >= best.distance && best.collider)
            return;
        RaycastHit h;
        h.point = origin + direction * t;
        h.normal = glm::normalize(ToGlm(basis * ToBt(n)));
        h.distance = t;
        physics.FillHit(h, c);
        if (hits)
            hits->push_back(h);
        else
            best = h;
    }

    const PhysicsWorld& physics;
    glm::vec3 origin, direction;
    float reach;
    TriggerHits triggers;
    // Null selects closest mode, with the result in best; otherwise one entry is added per
    // collider struck and best stays empty.
    std::vector<RaycastHit>* hits;
    RaycastHit best;
};

bool PhysicsWorld::RayCollider(const Collider& c, const glm::vec3& o, const glm::vec3& d, float& t,
                               glm::vec3& normal) const {
    return RayPrimitive(c.key_, o, d, t, normal);
}

// Visits the colliders that make up the body's current Bullet shape, with their world poses.
// Triggers and colliders with an object_ of their own are passed over, because the broadphase
// reports those separately and they would be hit twice.
template <typename F>
void PhysicsWorld::ForEachSolid(const btCollisionObject& object, F&& visit) const {
    const auto* b = static_cast<const Rigidbody*>(object.getUserPointer());
    const btTransform& pose = object.getWorldTransform();
    for (Collider* c : b->colliders_) {
        if (c->isTrigger_ || !c->shape_ || !c->poseKnown_ || c->object_)
            continue;
        // A child index goes with a compound and -1 with a single shape. Other combinations, such
        // as a collider that joined after the compound was built, have no place in the body yet
        // and are skipped.
        if (c->childIndex_ >= 0 && b->compound_ &&
            c->childIndex_ < b->compound_->getNumChildShapes())
            visit(*c, pose * b->compound_->getChildTransform(c->childIndex_));
        else if (c->childIndex_ < 0 && !b->compound_)
            visit(*c, pose);
    }
}

void PhysicsWorld::FillHit(RaycastHit& hit, Collider& c) const {
    hit.collider = &c;
    hit.rigidbody = c.owner_;
    hit.transform = c.owner_ ? &c.owner_->transform() : &c.transform();
}

// Rays see the poses of the last sync unless structureDirty_ asks for a new one; the zero step
// keeps that sync from deriving kinematic velocities. The boxes are refreshed once after a step,
// however many rays follow.
bool PhysicsWorld::PrepareRay() {
    if (structureDirty_)
        Sync(0.0f);
    if (aabbsStale_) {
        // Bullet leaves moved bodies' boxes from before the step; rays need the current ones.
        world_->updateAabbs();
        aabbsStale_ = false;
    }
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, TriggerHits triggers) {
    hit = {};
    const float length = glm::length(direction);
    // Written as a negated comparison so that NaN fails too.
    if (!(length > 1e-12f) || !std::isfinite(length)) {
        Log::Error("Raycast: the direction ({}, {}, {}) has no length — pass a direction vector",
                   direction.x, direction.y, direction.z);
        return false;
    }
    if (!(maxDistance > 0.0f))
        return false;
    PrepareRay();
    // An infinite maxDistance is cut to kMaxRayLength, which keeps the end point finite. The
    // direction's length does not stretch the ray: (0, 0, 5) becomes (0, 0, 1) before the reach is
    // applied.
    const float reach = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 unit = direction / length;
    RayCollector collector(*this, origin, unit, reach, triggers, nullptr);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + unit * reach), collector);
    if (!collector.best.collider)
        return false;
    hit = collector.best;
    return true;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::vector<RaycastHit>& hits, TriggerHits triggers) {
    hits.clear();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length)) {
        Log::Error("RaycastAll: the direction ({}, {}, {}) has no length — pass a direction vector",
                   direction.x, direction.y, direction.z);
        return 0;
    }
    if (!(maxDistance > 0.0f))
        return 0;
    PrepareRay();
    const float reach = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 unit = direction / length;
    RayCollector collector(*this, origin, unit, reach, triggers, &hits);
    broadphase_->rayTest(ToBt(origin), ToBt(origin + unit * reach), collector);
    // Candidates arrive in the broadphase's order, not by distance. Hits at equal distance end up
    // in no fixed order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return static_cast<int>(hits.size());
}

} // namespace engine
