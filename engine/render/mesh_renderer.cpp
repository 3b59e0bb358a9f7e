/*
 * Binds a MeshRenderer to one node of a mesh file and registers its fields. The setters only store
 * their values until Awake sets `awake_`; from then on each change of file or node rebuilds
 * `parts_` through BindParts, which asks the world's Resources for the model and textures.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"

#include <typeindex>

namespace engine {

void MeshRenderer::SetMeshFile(std::string path) {
    meshFile_ = std::move(path);
    // Once awake, each setter binds at once, so changing the file and then the node binds twice.
    if (awake_)
        BindParts();
}

void MeshRenderer::SetMeshNode(std::string node) {
    meshNode_ = std::move(node);
    if (awake_)
        BindParts();
}

void MeshRenderer::Awake() {
    awake_ = true;
    BindParts();
}

void MeshRenderer::BindParts() {
    // Parts go before the model because they point into its meshes, which may be freed with it.
    parts_.clear();
    model_.reset();
    if (meshFile_.empty())
        return;
    Resources* resources = world().GetSystem<Resources>();
    model_ = resources ? resources->Load<MeshModel>(meshFile_) : nullptr;
    if (!model_)
        return; // the resources said why, once for the file
    const MeshNode* node = model_->FindNode(meshNode_);
    if (!node) {
        Log::Error("MeshRenderer on \"{}\": the mesh file \"{}\" has no node \"{}\" — it draws "
                   "nothing (name one of the file's nodes)",
                   gameObject().name(), meshFile_, meshNode_);
        // `model_` stays set here while `parts_` is empty, which tells a missing node from an
        // unreadable file.
        return;
    }
    parts_.reserve(node->parts.size());
    for (const MeshPart& part : node->parts) {
        // The mesh is shared by pointer and kept alive by `model_`; the material is a copy, so
        // binding a texture leaves the shared model unchanged.
        BoundPart bound{&part.mesh, part.material};
        if (!part.texturePath.empty() && resources)
            bound.material.texture = resources->Load<Sprite>(part.texturePath);
        parts_.push_back(std::move(bound));
    }
}

// meshFile and meshNode go through their setters, so a value written after Awake rebinds the
// parts.
void MeshRenderer::Register(TypeRegistry& r) {
    r.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("segments", &MeshRenderer::segments)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Property("meshFile", &MeshRenderer::meshFile, &MeshRenderer::SetMeshFile)
        .NamesResource(std::type_index(typeid(MeshModel)))
        .Property("meshNode", &MeshRenderer::meshNode, &MeshRenderer::SetMeshNode)
        .Property("shader", &MeshRenderer::shader, &MeshRenderer::SetShader)
        .Property("color", &MeshRenderer::color, &MeshRenderer::SetColor)
        .Property("tintColor", &MeshRenderer::tintColor, &MeshRenderer::SetTintColor)
        .Property("specColor", &MeshRenderer::specColor, &MeshRenderer::SetSpecColor)
        .Property("shininess", &MeshRenderer::shininess, &MeshRenderer::SetShininess)
        .Property("texture", &MeshRenderer::texture, &MeshRenderer::SetTexture)
        .Property("tiling", &MeshRenderer::tiling, &MeshRenderer::SetTiling);
}

} // namespace engine
