// Draw batching (RenderFrameBuilder::Batch, declared in render_frame.h). Each camera's opaque
// meshes — sorted by shader, mesh and material — and its blended pass, back to front, are
// culled against its view and cut into runs that draw alike: one instanced draw per run, so
// a pile of casings, a gun's same-coloured parts or the range's walls cost one call each, and
// nothing is known here of what the objects are. The shadow map's casters are culled against
// the light's box and sorted by mesh alone (depth needs no material).
#include "engine/render/frustum.h"
#include "engine/render/material.h"
#include "engine/render/render_frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {

float WorldRadius(const Mesh& mesh, const glm::mat4& m) {
    const float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return mesh.BoundingRadius() * scale;
}

bool Shows(const Frustum& f, const Mesh& mesh, const glm::mat4& model) {
    return f.Sees(glm::vec3(model[3]), WorldRadius(mesh, model));
}

glm::vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Appends one instance, to the last batch when it draws alike (and belongs to this pass).
void Add(RenderFrame& frame, std::size_t passStart, const Mesh* mesh, const Resource* owner,
         const Material* material, const Sprite* sprite, const glm::mat4& model,
         const glm::vec4& color) {
    bool joins = false;
    if (frame.batches.size() > passStart) {
        const DrawBatch& last = frame.batches.back();
        joins = last.mesh == mesh && last.sprite == sprite &&
                (last.material == material ||
                 (last.material && material && last.material->DrawsLike(*material)));
    }
    if (!joins)
        frame.batches.push_back(
            {mesh, owner, material, sprite, static_cast<std::uint32_t>(frame.instances.size()), 0});
    frame.instances.push_back({model, color});
    ++frame.batches.back().count;
}

} // namespace

void RenderFrameBuilder::Batch(RenderFrame& frame) {
    const Mesh* quad = meshes_.Get(PrimitiveKind::Quad, 0);
    for (std::size_t c = 0; c < frame.cameras.size(); ++c) {
        CameraView& view = frame.cameras[c];
        const Frustum frustum(view.viewProjection);
        const std::size_t start = frame.batches.size();
        view.firstBatch = static_cast<std::uint32_t>(start);
        for (const MeshItem& item : frame.opaque)
            if (Shows(frustum, *item.mesh, item.model))
                Add(frame, start, item.mesh, item.owner, item.material, nullptr, item.model,
                    ToVec4(item.material->MainColor()));
        view.opaqueBatches = static_cast<std::uint32_t>(frame.batches.size() - start);

        const std::size_t blendStart = frame.batches.size();
        frame.SortBlended(c, blended_);
        for (const BlendRef& b : blended_) {
            if (b.isSprite) {
                const SpriteItem& s = frame.sprites[b.index];
                if (!Shows(frustum, *quad, s.model))
                    continue;
                // Mirrored across its own x: the quad's texture runs the other way.
                const glm::mat4 model =
                    s.flipX ? glm::scale(s.model, glm::vec3(-1.0f, 1.0f, 1.0f)) : s.model;
                Add(frame, blendStart, quad, nullptr, nullptr, s.sprite, model, ToVec4(s.color));
            } else {
                const MeshItem& item = frame.blendedMeshes[b.index];
                if (Shows(frustum, *item.mesh, item.model))
                    Add(frame, blendStart, item.mesh, item.owner, item.material, nullptr,
                        item.model, ToVec4(item.material->MainColor()));
            }
        }
        view.blendedBatches = static_cast<std::uint32_t>(frame.batches.size() - blendStart);
    }

    frame.shadowFirstBatch = static_cast<std::uint32_t>(frame.batches.size());
    if (frame.cameras.empty())
        return;
    const Frustum box(frame.light.viewProjection);
    casters_.clear();
    for (std::uint32_t i = 0; i < frame.opaque.size(); ++i) {
        const MeshItem& item = frame.opaque[i];
        if (item.castsShadows && Shows(box, *item.mesh, item.model))
            casters_.push_back(i);
    }
    // Opaque items are sorted by shader first; depth alone needs them by mesh.
    std::sort(casters_.begin(), casters_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Mesh* ma = frame.opaque[a].mesh;
        const Mesh* mb = frame.opaque[b].mesh;
        return ma != mb ? std::less<const Mesh*>()(ma, mb) : a < b;
    });
    const std::size_t start = frame.batches.size();
    for (std::uint32_t i : casters_) {
        const MeshItem& item = frame.opaque[i];
        Add(frame, start, item.mesh, item.owner, nullptr, nullptr, item.model, glm::vec4(1.0f));
    }
    frame.shadowBatches = static_cast<std::uint32_t>(frame.batches.size() - start);
}

} // namespace engine
