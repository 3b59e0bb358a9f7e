// Object: the base of scene objects and components, and the generational handle that names one.
#pragma once

#include <cstdint>

namespace engine {

class World;

/// Names one object or component of one world: slot index plus generation, so a handle to a
/// destroyed object is told at once (its slot's generation has moved on).
struct Handle {
    std::uint32_t world = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    /// True for a handle that was never assigned.
    bool IsNull() const { return generation == 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

/// Anything a world tracks by handle.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    /// This object's handle; stable for its lifetime.
    Handle handle() const { return handle_; }
    /// The world that holds this object.
    World& world() const { return *world_; }
    /// True once `World::Destroy` has been asked for it (it is removed at the end of the frame).
    bool IsDestroying() const { return destroying_; }

private:
    friend class World;
    Handle handle_{};
    World* world_ = nullptr;
    bool destroying_ = false;
};

} // namespace engine
