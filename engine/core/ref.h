// ObjectRef / Ref<T>: weak handles to scene objects and components; empty once destroyed.
#pragma once

#include "engine/core/object.h"

#include <type_traits>

namespace engine {

class SceneObject;

/// Resolves a handle through the world that issued it; null when stale or that world is gone.
Object* ResolveHandle(const Handle& handle);

/// A weak reference to an object or a component of type T.
template <typename T>
class Ref {
public:
    Ref() = default;
    /// Refers to `target` (null gives an empty reference).
    Ref(T* target)
        : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {} // NOLINT
    /// The target, or null once it has been destroyed.
    T* get() const { return static_cast<T*>(ResolveHandle(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    /// True while the target exists.
    explicit operator bool() const { return get() != nullptr; }
    /// The handle held.
    const Handle& handle() const { return handle_; }
    /// Empties the reference.
    void Reset() { handle_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

private:
    Handle handle_{};
};

/// A weak reference to a scene object.
using ObjectRef = Ref<SceneObject>;

} // namespace engine
