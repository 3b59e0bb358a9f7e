/*
 * Keeps an object's name, tag, active flag, children and components, and hands the consequences of
 * a change to the world. The name, tag and active setters ignore an equal value and store a new
 * one before calling the world, which therefore sees the object already updated. Reparenting is
 * left wholly to the world.
 */
#include "engine/core/scene_object.h"

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetName(std::string name) {
    if (name == name_)
        return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    world().OnRenamed(*this, old);
}

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_)
        return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world().OnRetagged(*this, old);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    if (inBatch_)
        return;
    // A root has no parent to hold it back, so it is refreshed as if under an active one.
    world().RefreshActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    world().Reparent(*this, parent, keepWorldPose);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size()))
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int SceneObject::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : world().roots();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

SceneObject* SceneObject::FindTaggedInSelfOrDescendants(std::string_view tag) {
    if (CompareTag(tag))
        return this;
    // Depth first: a match deep under the first child wins over a direct second child.
    for (const auto& child : children_)
        if (SceneObject* found = child->FindTaggedInSelfOrDescendants(tag))
            return found;
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        // The first child with the name is followed, with no backtracking: for "a/b", a second "a"
        // is not tried when the first lacks "b".
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, since only ownership of the component passes
    // to components_.
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    world().OnComponentAttached(c);
    return c;
}

} // namespace engine
