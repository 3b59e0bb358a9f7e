/*
 * Answers geometric questions about a shape key and shares one Bullet shape among all users of
 * equal keys. Acquire builds a shape on a miss and counts each use; Release counts down and frees
 * it at zero.
 */
#include "engine/physics/shape_cache.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

bool ShapeKey::Contains(const glm::vec3& p) const {
    switch (kind) {
    case ShapeKind::Box:
        return std::abs(p.x) <= dims.x && std::abs(p.y) <= dims.y && std::abs(p.z) <= dims.z;
    case ShapeKind::Sphere:
        return glm::dot(p, p) <= dims.x * dims.x;
    case ShapeKind::Capsule: {
        glm::vec3 q = p;
        // Subtracts the nearest point of the core segment, leaving a sphere test. With radius 0.5
        // and half length 1 along Y, (0.3, 1.3, 0) leaves (0.3, 0.3, 0): 0.18 <= 0.25, inside.
        q[axis] -= std::clamp(p[axis], -dims.y, dims.y);
        return glm::dot(q, q) <= dims.x * dims.x;
    }
    case ShapeKind::None:
        break;
    }
    return false;
}

float ShapeKey::Volume() const {
    switch (kind) {
    case ShapeKind::Box:
        return 8.0f * dims.x * dims.y * dims.z;
    case ShapeKind::Sphere:
        return 4.0f / 3.0f * kPi * dims.x * dims.x * dims.x;
    case ShapeKind::Capsule:
        // The two caps make one sphere, plus a cylinder of length 2 * dims.y.
        return kPi * dims.x * dims.x * (4.0f / 3.0f * dims.x + 2.0f * dims.y);
    case ShapeKind::None:
        break;
    }
    return 0.0f;
}

float ShapeKey::MinHalfExtent() const {
    switch (kind) {
    case ShapeKind::Box:
        return std::min({dims.x, dims.y, dims.z});
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
        return dims.x;
    case ShapeKind::None:
        break;
    }
    return 0.0f;
}

ShapeCache::ShapeCache() = default;
ShapeCache::~ShapeCache() = default;

// The cache keeps ownership; the pointer holds until the last matching Release. Kind None gives
// null and stores no entry, so releasing it does nothing.
btCollisionShape* ShapeCache::Acquire(const ShapeKey& key) {
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        std::unique_ptr<btCollisionShape> shape;
        switch (key.kind) {
        case ShapeKind::Box:
            // btBoxShape shrinks its margin to a tenth of the smallest half extent itself.
            shape = std::make_unique<btBoxShape>(btVector3(key.dims.x, key.dims.y, key.dims.z));
            break;
        case ShapeKind::Sphere:
            shape = std::make_unique<btSphereShape>(key.dims.x);
            break;
        case ShapeKind::Capsule:
            // Bullet takes the full distance between the cap centres, hence twice the half length.
            if (key.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(key.dims.x, 2.0f * key.dims.y);
            else if (key.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(key.dims.x, 2.0f * key.dims.y);
            else
                shape = std::make_unique<btCapsuleShape>(key.dims.x, 2.0f * key.dims.y);
            break;
        case ShapeKind::None:
            return nullptr;
        }
        it = shapes_.emplace(key, Entry{std::move(shape), 0}).first;
    }
    // New entries start at zero, so first and later uses are counted alike here.
    ++it->second.refs;
    return it->second.shape.get();
}

void ShapeCache::Release(const ShapeKey& key) {
    auto it = shapes_.find(key);
    if (it == shapes_.end())
        return;
    // No Bullet object may still use the shape at this point, as erasing the entry destroys it.
    if (--it->second.refs <= 0)
        shapes_.erase(it);
}

} // namespace engine
