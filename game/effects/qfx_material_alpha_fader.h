// QFX_materialAlphaFader: fades an effect out by lowering the alpha of its material's tint.
#pragma once

#include "engine/core/component.h"
#include "engine/core/report_once.h"
#include "engine/reflect/field_types.h"

namespace engine {
class TypeRegistry;
}

namespace game {

/// Every frame lowers `beginTintAlpha` and writes ("myColor" rgb, alpha) to "_TintColor" of the
/// material of the MeshRenderer on its own object (that renderer's own material).
class QFX_materialAlphaFader : public engine::Behaviour {
public:
    /// Alpha lost per second.
    float fadeSpeed = 0.0f;
    /// Current tint alpha; starts at the set value and falls without limit (below 0 too).
    float beginTintAlpha = 0.5f;
    /// Tint colour; only r, g and b are used.
    engine::Color myColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// Lowers the alpha by scaled frame time × `fadeSpeed` and writes the tint; every frame.
    void Update() override;

    /// Registers the type and its fields.
    static void Register(engine::TypeRegistry& r);

private:
    engine::ReportOnce reported_; // a missing renderer, once
};

} // namespace game
