#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace engine {

void Component::SendMessageUpwards(std::string_view name, const MethodArg& arg) const {
    // Handles, not pointers: a receiver may destroy components or re-parent while we walk.
    for (ObjectRef at(owner_); at;) {
        SceneObject* o = at.get();
        std::vector<Ref<Component>> receivers;
        for (const auto& c : o->components())
            if (!c->IsDestroying())
                receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (Component* c = r.get())
                TypeRegistry::Call(*c, name, arg);
        SceneObject* next = at ? at->parent() : nullptr;
        at = ObjectRef(next);
    }
}

} // namespace engine
