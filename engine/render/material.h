// Material: how a mesh is shaded — the shader kind, named colour properties ("_Color",
// "_TintColor", "_SpecColor"), a shininess and an optional texture.
#pragma once

#include "engine/image/sprite.h"
#include "engine/reflect/field_types.h"
#include "engine/ui/ui_enum_codec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Shader kinds. Lit: directional light + ambient. LitMetal: lit with a specular highlight.
/// Unlit: the colour as is. Effect: unlit, transparent (alpha blended, drawn back to front,
/// no depth writes), coloured by "_TintColor". Additive: as Effect, but its colour × alpha is
/// added to what is behind it (fire and flashes: light, never a dark edge).
enum class ShaderKind : std::uint8_t { Lit, LitMetal, Unlit, Effect, Additive };
/// Names as written in scene files, in enum order.
inline constexpr std::array<std::string_view, 5> kShaderKindNames{"Lit", "LitMetal", "Unlit",
                                                                  "Effect", "Additive"};

/// A set of shading settings, owned by one renderer (changing it changes only that renderer).
class Material {
public:
    /// Main colour property (albedo of lit shaders, colour of unlit ones).
    static constexpr std::string_view kColor = "_Color";
    /// Colour of Effect materials (its alpha fades them).
    static constexpr std::string_view kTintColor = "_TintColor";
    /// Highlight colour: LitMetal's full highlight; Lit materials take a dielectric's faint
    /// share of it (paint, wood, concrete), black for none.
    static constexpr std::string_view kSpecColor = "_SpecColor";

    Material();

    /// The shader kind.
    ShaderKind shader = ShaderKind::Lit;
    /// Specular exponent of LitMetal (higher: smaller, sharper highlight).
    float shininess = 32.0f;
    /// Multiplied into the colour; null: plain colour.
    std::shared_ptr<const Sprite> texture;
    /// Repeats of the texture across the mesh's 0..1 texture coordinates (a wall 10 m wide with
    /// a texture a metre across: 10); the texture wraps.
    glm::vec2 tiling{1.0f, 1.0f};

    /// Sets colour property `name` (added when new). Called by game code and fades, any time.
    void SetColor(std::string_view name, Color color);
    /// Colour property `name`; white when it was never set.
    Color GetColor(std::string_view name) const;
    /// True when the material has colour property `name`.
    bool HasProperty(std::string_view name) const;
    /// The colour the shader multiplies in: "_TintColor" for effects, "_Color" otherwise.
    Color MainColor() const { return IsEffect() ? colors_[1].value : colors_[0].value; }
    /// True for kinds drawn in the transparent pass (effects, and anything with alpha below 1).
    bool IsTransparent() const { return IsEffect() || MainColor().a < 1.0f; }
    /// Effect and Additive: tinted by "_TintColor", always in the transparent pass.
    bool IsEffect() const { return shader == ShaderKind::Effect || shader == ShaderKind::Additive; }
    /// True when a mesh drawn with this material and one drawn with `other` can share a draw
    /// call: alike in everything but the main colour (which each instance carries).
    bool DrawsLike(const Material& other) const;
    /// A key equal for materials that draw alike (sorting puts them side by side).
    std::uint64_t BatchKey() const;

private:
    struct Property {
        std::string name;
        Color value;
    };
    // _Color, _TintColor and _SpecColor always sit at 0, 1, 2 so the renderer reads them by index.
    std::vector<Property> colors_;
};

ENGINE_UI_ENUM_CODEC(ShaderKind, kShaderKindNames);

} // namespace engine
