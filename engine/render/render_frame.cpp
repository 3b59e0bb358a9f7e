/*
 * Gathers what the world's active objects draw into the lists of a RenderFrame. Build clears the
 * frame, visits the objects once for meshes, sprites, cameras and a light, and then works out the
 * camera views and the light's box. Batch comes after the opaque sort because it reads all of
 * these and joins only neighbours; UI items follow in draw order, with the focus ring last. The
 * frame holds raw pointers to meshes, materials, sprites and texts, so their owners must outlive
 * its use.
 */
#include "engine/render/render_frame.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {

namespace {

// The sRGB decoding curve, the reverse of ToSrgb in mesh_model.cpp: 0.5 becomes about 0.214. Input
// is not clamped.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Puts the shader in the top 8 bits and the mesh's address, less its low 4 bits, in the other 56:
// shader 1 with a mesh at 0x1230 gives 0x0100000000000123. The key only groups like items;
// addresses differ between runs, so the order of meshes means nothing.
std::uint64_t OpaqueKey(const Material& m, const Mesh* mesh) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(mesh));
    return (static_cast<std::uint64_t>(m.shader) << 56) | ((bits >> 4) & 0x00FFFFFFFFFFFFFFull);
}

void AddMesh(RenderFrame& frame, MeshItem item) {
    if (item.material->IsTransparent()) {
        // A fully transparent mesh is dropped. Blended items get no sort keys, since SortBlended
        // orders them by distance for each camera.
        if (item.material->MainColor().a > 0.0f)
            frame.blendedMeshes.push_back(item);
    } else {
        item.key = OpaqueKey(*item.material, item.mesh);
        item.materialKey = item.material->BatchKey();
        frame.opaque.push_back(item);
    }
}

// Turns one laid-out Graphic into a UiItem. An invisible one, an empty text, an image with nothing
// to fill or a type not tested here adds nothing.
void AddUi(RenderFrame& frame, const Graphic& g, const UiSystem::DrawItem& item,
           float canvasScale) {
    if (g.color.a <= 0.0f)
        return;
    UiItem u;
    u.rect = item.rect;
    u.color = g.color;
    u.canvasScale = canvasScale;
    const Graphic* gp = &g;
    if (const auto* image = dynamic_cast<const Image*>(gp)) {
        u.kind = UiItem::Kind::Image;
        u.sprite = image->sprite.get();
        // Shrinks the rect to the sprite's shape and centres it. A 200x100 sprite (aspect 2) in a
        // 300x100 rect (ratio 3) becomes 200 wide and moves 50 to the right. The size tests keep
        // the divisions away from zero.
        if (image->preserveAspect && u.sprite && u.sprite->width > 0 && u.sprite->height > 0 &&
            u.rect.width > 0.0f && u.rect.height > 0.0f) {
            const float aspect =
                static_cast<float>(u.sprite->width) / static_cast<float>(u.sprite->height);
            if (u.rect.width / u.rect.height > aspect) {
                const float w = u.rect.height * aspect;
                u.rect.x += 0.5f * (u.rect.width - w);
                u.rect.width = w;
            } else {
                const float h = u.rect.width / aspect;
                u.rect.y += 0.5f * (u.rect.height - h);
                u.rect.height = h;
            }
        }
        const float fraction = image->DrawnFraction();
        if (fraction <= 0.0f)
            return;
        // Rect and right texture edge shrink together, so the image is cut off and not squeezed: a
        // fraction of 0.25 shows its left quarter.
        u.rect.width *= fraction;
        u.uv.z = fraction;
    } else if (const auto* raw = dynamic_cast<const RawImage*>(gp)) {
        u.kind = UiItem::Kind::RawImage;
        u.sprite = raw->texture.get();
        const glm::vec4 r = raw->uvRect;
        // uvRect is x, y, width, height with y counted from the bottom; `uv` is left, top, right,
        // bottom counted from the top. The upper half, (0, 0.5, 1, 0.5), becomes (0, 0, 1, 0.5).
        u.uv = {r.x, 1.0f - (r.y + r.w), r.x + r.z, 1.0f - r.y};
    } else if (const auto* text = dynamic_cast<const Text*>(gp)) {
        if (text->text.empty())
            return;
        u.kind = UiItem::Kind::Text;
        u.text = text;
    } else {
        return;
    }
    frame.ui.push_back(u);
}

// Four plain bars framing the focused control, above every other UI item: the focus is never
// on a control a modal overlay covers, so nothing should hide it.
void AddFocusRing(RenderFrame& frame, const FocusRing& ring) {
    const Rect& r = ring.rect;
    // At most half the shorter side, so opposite bars never overlap: a width of 8 on a 40x10
    // control becomes 5. A control without area gets no ring.
    const float w = std::min(ring.width, 0.5f * std::min(r.width, r.height));
    if (w <= 0.0f)
        return;
    // The side bars fit between the top and bottom ones, so no corner is painted twice: with a
    // height of 40 and bars of 2 they are 36 tall.
    const Rect bars[] = {{r.x, r.y, r.width, w},
                         {r.x, r.y + r.height - w, r.width, w},
                         {r.x, r.y + w, w, r.height - 2.0f * w},
                         {r.x + r.width - w, r.y + w, w, r.height - 2.0f * w}};
    for (const Rect& bar : bars) {
        UiItem u;
        u.kind = UiItem::Kind::Image;
        u.rect = bar;
        u.color = FocusNavigator::kRingColor;
        frame.ui.push_back(u);
    }
}

} // namespace

glm::vec3 SrgbToLinear(const Color& c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

// Leaves width and height alone; Build sets them straight afterwards.
void RenderFrame::Clear() {
    cameras.clear();
    opaque.clear();
    blendedMeshes.clear();
    sprites.clear();
    ui.clear();
    batches.clear();
    instances.clear();
    shadowFirstBatch = shadowBatches = 0;
    light = LightSetup{};
}

// Lists blended meshes and sprites in drawing order for one camera: sorting order first, then far
// to near. An unknown camera gives an empty list.
void RenderFrame::SortBlended(std::size_t cameraIndex, std::vector<BlendRef>& out) const {
    out.clear();
    if (cameraIndex >= cameras.size())
        return;
    const glm::vec3 eye = cameras[cameraIndex].position;
    for (std::uint32_t i = 0; i < blendedMeshes.size(); ++i) {
        const glm::vec3 p{blendedMeshes[i].model[3]};
        // Meshes count as sorting order 0, so a sprite with a negative order is drawn before them
        // whatever its distance. Squared distance sorts the same as distance and needs no root.
        out.push_back({i, false, 0, glm::dot(p - eye, p - eye)});
    }
    for (std::uint32_t i = 0; i < sprites.size(); ++i) {
        const glm::vec3 p{sprites[i].model[3]};
        out.push_back({i, true, sprites[i].sortingOrder, glm::dot(p - eye, p - eye)});
    }
    // std::sort works in place (no buffer); ties fall back to the gathering order.
    std::sort(out.begin(), out.end(), [](const BlendRef& a, const BlendRef& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance)
            return a.distance > b.distance;
        // At equal order and distance meshes precede sprites, then the index decides; with no two
        // entries equal, the result stays the same from frame to frame.
        if (a.isSprite != b.isSprite)
            return !a.isSprite;
        return a.index < b.index;
    });
}

void RenderFrameBuilder::Build(World& world, RenderFrame& frame, glm::vec3 shakeOffset) {
    frame.Clear();
    frame.width = world.screen().width;
    frame.height = world.screen().height;
    cameras_.clear();
    const Light* light = nullptr;

    world.VisitActive([&](SceneObject& o) {
        for (const auto& cp : o.components()) {
            const Component& c = *cp;
            // Compares the exact type, so a class derived from one of these is not picked up by
            // its base's branch.
            const std::type_info& type = typeid(c);
            if (type == typeid(MeshRenderer)) {
                const auto& r = static_cast<const MeshRenderer&>(c);
                if (!r.isActiveAndEnabled())
                    continue;
                // A renderer with a mesh file never falls back to its primitive: if the file or
                // node is missing, parts() is empty and nothing is added.
                if (!r.meshFile().empty()) {
                    const Resource* owner = r.model().get();
                    const glm::mat4 model = o.transform().localToWorldMatrix();
                    for (const MeshRenderer::BoundPart& part : r.parts()) {
                        // The material pointer leads into the renderer's own parts, so rebinding
                        // that renderer would leave this item dangling.
                        MeshItem item{part.mesh, &part.material, model, 0, r.castShadows};
                        item.owner = owner;
                        AddMesh(frame, item);
                    }
                    continue;
                }
                const Mesh* mesh = meshes_.Get(r.mesh, r.segments);
                if (!mesh)
                    continue;
                AddMesh(frame, MeshItem{mesh, &r.material(), o.transform().localToWorldMatrix(), 0,
                                        r.castShadows});
            } else if (type == typeid(SpriteRenderer)) {
                const auto& s = static_cast<const SpriteRenderer&>(c);
                const Sprite* sprite = s.sprite.get();
                if (!sprite || !s.isActiveAndEnabled() || s.color.a <= 0.0f || sprite->width <= 0 ||
                    sprite->height <= 0)
                    continue;
                // Pixels become world units here, with 100 per unit when the sprite gives no
                // usable value: 200x100 pixels make 2x1 units.
                const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
                const glm::vec2 size{static_cast<float>(sprite->width) / ppu,
                                     static_cast<float>(sprite->height) / ppu};
                // Moves the quad so that the pivot lands on the object's origin. A pivot of (0.5,
                // 0) on a 2x1 sprite gives (0, 0.5), so the sprite stands on the origin.
                const glm::vec2 offset = (glm::vec2(0.5f) - sprite->pivot) * size;
                glm::mat4 model =
                    glm::translate(o.transform().localToWorldMatrix(), glm::vec3(offset, 0.0f));
                // Scaled after the translation, so the offset, already in units, is not multiplied
                // by the size again.
                model = glm::scale(model, glm::vec3(size, 1.0f));
                frame.sprites.push_back({sprite, model, s.color, s.sortingOrder, s.flipX});
            } else if (type == typeid(Camera)) {
                const auto& cam = static_cast<const Camera&>(c);
                if (cam.isActiveAndEnabled())
                    cameras_.push_back(&cam);
            } else if (type == typeid(Light)) {
                const auto& l = static_cast<const Light&>(c);
                // The first enabled light met in the visit is used and later ones are ignored.
                if (!light && l.isActiveAndEnabled())
                    light = &l;
            }
        }
        return true;
    });

    // Cameras by depth; insertion sort keeps equal depths in hierarchy order without a buffer.
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras_[j - 1]->depth > cameras_[j]->depth; --j)
            std::swap(cameras_[j - 1], cameras_[j]);

    const Camera* mainCamera = Camera::main(world);
    // A window with no height gets an aspect of 1 instead of a division by zero.
    const float aspect = frame.height > 0
                             ? static_cast<float>(frame.width) / static_cast<float>(frame.height)
                             : 1.0f;
    for (const Camera* cam : cameras_) {
        CameraView v;
        v.camera = cam;
        const Transform& t = cam->transform();
        v.position = t.position();
        // The shake is given in the camera's own axes and turned into the world's. It goes into
        // `v.position`, so blend sorting and the light's box follow the shaken view too.
        if (cam == mainCamera && shakeOffset != glm::vec3(0.0f))
            v.position += t.rotation() * shakeOffset;
        // Built from position and rotation alone, so a scale on the camera or its parents does not
        // distort the view.
        const glm::mat4 pose =
            glm::translate(glm::mat4(1.0f), v.position) * glm::mat4_cast(t.rotation());
        v.view = glm::inverse(pose);
        v.projection = cam->ProjectionMatrix(aspect);
        v.viewProjection = v.projection * v.view;
        frame.cameras.push_back(v);
    }

    if (light) {
        frame.light.direction = glm::normalize(light->transform().forward());
        // A negative intensity counts as 0, so a light cannot subtract.
        frame.light.color = SrgbToLinear(light->color) * std::max(light->intensity, 0.0f);
        frame.light.ambient = SrgbToLinear(light->ambientColor);
    } else {
        // No light in the scene: a soft light from above and in front, so nothing turns black.
        frame.light.direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.6f));
        frame.light.color = glm::vec3(0.6f);
        frame.light.ambient = glm::vec3(0.35f);
    }

    if (!frame.cameras.empty()) {
        // A box 16 m across round what the first camera looks at, seen along the light.
        const CameraView& view = frame.cameras.front();
        // The box is centred 5 units ahead of the camera and viewed from 20 units back along the
        // light; with planes at 0.5 and 45 it reaches from 19.5 before the centre to 25 beyond.
        const glm::vec3 centre = view.position + view.camera->transform().forward() * 5.0f;
        const glm::vec3 dir = frame.light.direction;
        // lookAt needs an up vector that is not parallel to the view, so a light shining almost
        // straight down or up takes Z instead of Y.
        const glm::vec3 up =
            std::abs(dir.y) > 0.95f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        const float radius = 8.0f;
        frame.light.viewProjection = glm::ortho(-radius, radius, -radius, radius, 0.5f, 45.0f) *
                                     glm::lookAt(centre - dir * 20.0f, centre, up);
    }

    // Places items with the same shader, mesh and material key side by side, because Add in
    // render_batches.cpp compares an item only with the last batch.
    std::sort(frame.opaque.begin(), frame.opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        return a.key != b.key ? a.key < b.key : a.materialKey < b.materialKey;
    });
    Batch(frame);

    if (UiSystem* ui = world.GetSystem<UiSystem>()) {
        const std::uint64_t stamp = ui->LayoutStamp();
        for (const UiSystem::DrawItem& item : ui->DrawList()) {
            // An item whose graphic no longer resolves, or is not a Graphic, yields null and is
            // passed over.
            const auto* g = dynamic_cast<const Graphic*>(world.Resolve(item.graphic));
            if (!g)
                continue;
            AddUi(frame, *g, item, LayoutOf(g->gameObject(), stamp).canvasScale);
        }
        FocusRing ring;
        if (FocusNavigator* focus = ui->FocusInUse(); focus && focus->Ring(ring))
            AddFocusRing(frame, ring);
    }
}

} // namespace engine
