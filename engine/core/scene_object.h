// SceneObject: a named, tagged node of the scene tree with its transform and components.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One node of the scene tree. Created and destroyed through the World.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    /// The object's name; lookups by name follow renames.
    const std::string& name() const { return name_; }
    void SetName(std::string name);
    /// The object's tag ("Untagged" by default).
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    /// True when the tag equals `tag`.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Own flag and every ancestor's.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own flag; Awake/OnEnable/OnDisable follow for the subtree.
    void SetActive(bool active);

    /// This object's transform.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// The parent, or null for a root.
    SceneObject* parent() const { return parent_; }
    /// Re-parents; `keepWorldPose` keeps where it stands in the world. Null makes it a root.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Direct child at `index`, or null when out of range.
    SceneObject* GetChild(int index) const;
    /// Position among the parent's children (or among the roots).
    int GetSiblingIndex() const;
    /// The descendant at a '/'-separated path of names ("Panel/Button"), shown or not, or null;
    /// a plain name is a direct child.
    SceneObject* FindDescendant(std::string_view path) const;
    /// The component T on the descendant at `path` (as FindDescendant), or null when the
    /// object or the component is missing.
    template <typename T>
    T* ComponentAt(std::string_view path) const {
        SceneObject* at = FindDescendant(path);
        return at ? at->GetComponent<T>() : nullptr;
    }
    /// This object or the first descendant (depth first) tagged `tag`, active or not; null when
    /// none. World tag lookups see active objects only; this finds a hidden gun's parts too.
    SceneObject* FindTaggedInSelfOrDescendants(std::string_view tag);

    /// Adds a component of type T and returns it.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    /// Adds an already created component (scene files use this).
    Component& AttachComponent(std::unique_ptr<Component> component);
    /// The first component of type T (or derived from it), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    /// Every component of type T (or derived from it).
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    /// The first component of type T on this object or a descendant, depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    /// Every component of type T on this object and its descendants, depth first.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        for (const auto& child : children_)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    /// The first component of type T on this object or an ancestor.
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }
    /// The components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Scene this object was loaded with (0 for objects made by code); kept objects survive loads.
    std::uint32_t sceneId() const { return sceneId_; }
    /// True when kept across scene loads.
    bool keptOnLoad() const { return kept_; }

private:
    friend class World;
    friend class Transform;
    friend class Behaviour;

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set by the world when the object enters it
    bool kept_ = false;
    bool inBatch_ = false;       // created in an open construction batch; no hooks yet
    bool detachPending_ = false; // torn-down root waiting to leave the roots in one pass
    std::uint32_t sceneId_ = 0;
    std::uint32_t order_ = 0;         // preorder rank, refreshed lazily by the world
    std::uint32_t deactivations_ = 0; // bumped each time it leaves the active hierarchy
    std::uint32_t nameSlot_ = 0;      // place in the world's name index
    std::uint32_t tagSlot_ = 0;       // place in the world's tag index
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;

public:
    /// Bumped each time the object leaves the active hierarchy (sequences compare it).
    std::uint32_t deactivationCount() const { return deactivations_; }
};

} // namespace engine
