// Component and Behaviour: the parts a scene object is made of, and the hooks the world calls.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Transform;
class Sequence;
struct Collision;
struct TypeInfo;
struct MethodArg;

/// A part of a scene object. Created through SceneObject::AddComponent or a scene file.
class Component : public Object {
public:
    /// The object this component belongs to.
    SceneObject& gameObject() const { return *owner_; }
    /// The owner's transform.
    Transform& transform() const;
    /// The registered type, or null for an unregistered type.
    const TypeInfo* type() const { return type_; }
    /// The registered type name, or "Component".
    std::string_view typeName() const;
    /// The owner's tag.
    const std::string& tag() const;

    /// Called once, when the component first exists on an object active in hierarchy.
    virtual void Awake() {}
    /// Called each time the component becomes enabled and active in hierarchy (after Awake).
    virtual void OnEnable() {}
    /// Called each time the component stops being enabled and active in hierarchy.
    virtual void OnDisable() {}
    /// Called once, just before the component is removed (only if it was awoken).
    virtual void OnDestroy() {}

    /// True for behaviours (which carry `enabled` and the per-frame hooks).
    virtual bool IsBehaviour() const { return false; }
    /// True when enabled (components without the flag always are) and active in hierarchy.
    bool isActiveAndEnabled() const;

    /// Calls the registered method `name` on every component of this object and its ancestors
    /// that has one; no receiver is fine.
    void SendMessageUpwards(std::string_view name, const MethodArg& arg) const;

protected:
    /// The world calls this when enabled-ness may have changed.
    virtual bool SelfEnabled() const { return true; }

private:
    friend class World;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool awoken_ = false;
    bool enabledNotified_ = false; // OnEnable was the last of OnEnable/OnDisable sent
};

/// A component with an `enabled` flag and the per-frame hooks.
class Behaviour : public Component {
public:
    /// The behaviour's own flag.
    bool enabled() const { return enabled_; }
    /// Enables or disables; OnEnable/OnDisable follow, and Start comes at the next update phase.
    void SetEnabled(bool on);

    /// Called once, at the start of the first update phase in which it is enabled and active.
    virtual void Start() {}
    /// Called every frame while enabled and active in hierarchy.
    virtual void Update() {}
    /// Called every frame while enabled and active in hierarchy, after every Update and the
    /// frame's due sequences and scheduled calls: what it shows reflects this frame's actions.
    virtual void LateUpdate() {}
    /// Called by physics when a collision with this object's colliders begins.
    virtual void OnCollisionEnter(const Collision&) {}

    bool IsBehaviour() const final { return true; }

    /// Starts a sequence owned by this behaviour; it ends early when the object is deactivated
    /// or destroyed.
    void StartSequence(Sequence sequence);
    /// Starts the registered sequence method `method` with one argument.
    void StartSequence(std::string_view method, const MethodArg& arg);
    /// Stops every sequence this behaviour started.
    void StopAllSequences();
    /// Calls the registered method `method` after `delaySeconds` of scaled time.
    void Invoke(std::string_view method, float delaySeconds);
    /// Cancels every pending Invoke of this behaviour.
    void CancelInvoke();
    /// True while a call to `method` is pending.
    bool IsInvoking(std::string_view method) const;

protected:
    bool SelfEnabled() const override { return enabled_; }

private:
    friend class World;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    std::uint32_t updateIndex_ = 0; // position in the world's update list
};

} // namespace engine
