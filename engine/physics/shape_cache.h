// ShapeKey and ShapeCache: collider dimensions in world units, and the Bullet shapes shared by
// every collider with the same dimensions (a thousand casings use one box).
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class btCollisionShape;

namespace engine {

/// The primitive a collider is made of.
enum class ShapeKind : std::uint8_t { None, Box, Sphere, Capsule };

/// One primitive's dimensions with the transform's scale applied (metres).
struct ShapeKey {
    ShapeKind kind = ShapeKind::None;
    /// Capsule axis: 0 X, 1 Y, 2 Z.
    int axis = 1;
    /// Box: half extents. Sphere: (radius, 0, 0). Capsule: (radius, half cylinder length, 0).
    glm::vec3 dims{0.0f};

    /// True when the point, in the shape's own frame, lies inside or on the surface.
    bool Contains(const glm::vec3& local) const;
    /// Volume in cubic metres (weights the centre of mass of compound bodies).
    float Volume() const;
    /// Smallest half extent (metres); decides continuous collision for small fast bodies.
    float MinHalfExtent() const;

    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
    friend bool operator<(const ShapeKey& a, const ShapeKey& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.axis != b.axis)
            return a.axis < b.axis;
        for (int i = 0; i < 3; ++i)
            if (a.dims[i] != b.dims[i])
                return a.dims[i] < b.dims[i];
        return false;
    }
};

/// Reference-counted Bullet shapes by dimensions. Owned by the PhysicsWorld.
class ShapeCache {
public:
    ShapeCache();
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    /// The shared shape for `key`, made on first use; pair each call with one Release.
    btCollisionShape* Acquire(const ShapeKey& key);
    /// Drops one use of `key`; the shape is freed with its last use.
    void Release(const ShapeKey& key);
    /// Distinct shapes alive (diagnostics).
    std::size_t size() const { return shapes_.size(); }

private:
    struct Entry {
        std::unique_ptr<btCollisionShape> shape;
        int refs = 0;
    };
    std::map<ShapeKey, Entry> shapes_;
};

} // namespace engine
