/*
 * Enters the render module's component types and its "glb" mesh loader into shared registries, and
 * does nothing when BeginModule returns false.
 */
#include "engine/render/render_types.h"

#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"

#include <typeindex>

namespace engine {

void RegisterRenderTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    if (!r.BeginModule("render"))
        return;
    Camera::Register(r);
    Light::Register(r);
    MeshRenderer::Register(r);
    Resources::RegisterLoader(std::type_index(typeid(MeshModel)), {"glb"}, &LoadMeshModelFile);
}

} // namespace engine
