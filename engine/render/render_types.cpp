/*
 * Registers Camera, Light and MeshRenderer with the shared registry, stopping early when
 * BeginModule returns false.
 */
#include "engine/render/render_types.h"

#include "engine/reflect/type_registry.h"

namespace engine {

void RegisterRenderTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("render"))
        return;
    Camera::Register(r);
    Light::Register(r);
    MeshRenderer::Register(r);
}

} // namespace engine
