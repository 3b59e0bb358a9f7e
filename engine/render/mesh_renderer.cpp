/*
 * Publishes the renderer's settings to the type registry. Mesh, segments and castShadows bind to
 * data members, while the material's settings go through private accessors because they live
 * inside material_.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/reflect/type_registry.h"

namespace engine {

void MeshRenderer::Register(TypeRegistry& r) {
    // Segments needs no range check here: MeshCache::Get clamps it when the frame is built.
    r.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("segments", &MeshRenderer::segments)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Property("shader", &MeshRenderer::shader, &MeshRenderer::SetShader)
        .Property("color", &MeshRenderer::color, &MeshRenderer::SetColor)
        .Property("tintColor", &MeshRenderer::tintColor, &MeshRenderer::SetTintColor)
        .Property("specColor", &MeshRenderer::specColor, &MeshRenderer::SetSpecColor)
        .Property("shininess", &MeshRenderer::shininess, &MeshRenderer::SetShininess)
        .Property("texture", &MeshRenderer::texture, &MeshRenderer::SetTexture)
        .Property("tiling", &MeshRenderer::tiling, &MeshRenderer::SetTiling);
}

} // namespace engine
