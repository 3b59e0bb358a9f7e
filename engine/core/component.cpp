/*
 * Answers a component's questions through its owning object and passes changes of a behaviour's
 * own flag on to the world.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h" // layers: allowed — components learn their type name

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view("Component");
}

const std::string& Component::tag() const {
    return owner_->tag();
}

// The owner is tested first because it is null until set; the later tests rely on that.
bool Component::isActiveAndEnabled() const {
    return owner_ && owner_->activeInHierarchy() && SelfEnabled() && !IsDestroying();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    // While the owner is in a batch only the flag changes.
    if (!gameObject().inBatch_)
        world().NotifyComponent(*this);
}

} // namespace engine
