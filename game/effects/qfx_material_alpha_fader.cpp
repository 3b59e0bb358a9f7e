/*
 * Fades a material's tint by counting an alpha value down with frame time and writing it, with a
 * fixed colour, to the renderer found on the same object.
 */
#include "game/effects/qfx_material_alpha_fader.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void QFX_materialAlphaFader::Update() {
    engine::World& w = world();
    // Lowered before the renderer is looked up, so the fade runs on even in frames that find none.
    // From 0.5 at a fadeSpeed of 0.25 it reaches 0 after two seconds.
    beginTintAlpha -= w.time().deltaTime * fadeSpeed;
    // Looked up every frame: a template may swap its renderer.
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        reported_.Error(0, "QFX_materialAlphaFader on \"{}\": no MeshRenderer on the object",
                        gameObject().name());
        return;
    }
    renderer->material().SetColor(engine::Material::kTintColor,
                                  engine::Color{myColor.r, myColor.g, myColor.b, beginTintAlpha});
}

void QFX_materialAlphaFader::Register(engine::TypeRegistry& r) {
    r.Component<QFX_materialAlphaFader>("QFX_materialAlphaFader")
        .Field("fadeSpeed", &QFX_materialAlphaFader::fadeSpeed)
        .Field("beginTintAlpha", &QFX_materialAlphaFader::beginTintAlpha)
        .Field("myColor", &QFX_materialAlphaFader::myColor);
}

} // namespace game
