/*
 * Holds a material's colours as a short list searched by name, and answers whether two materials
 * can share a draw call. The constructor fixes the first three entries and nothing removes or
 * reorders them, which is what lets other methods index them directly.
 */
#include "engine/render/material.h"

#include <bit>

namespace engine {

Material::Material() {
    // The push order below is the index order that MainColor, DrawsLike and BatchKey rely on.
    colors_.reserve(4);
    colors_.push_back({std::string(kColor), Color{}});
    // Particle-style effects start half transparent grey, as effect materials usually are.
    colors_.push_back({std::string(kTintColor), Color{0.5f, 0.5f, 0.5f, 0.5f}});
    colors_.push_back({std::string(kSpecColor), Color{0.5f, 0.5f, 0.5f, 1.0f}});
}

void Material::SetColor(std::string_view name, Color color) {
    for (Property& p : colors_)
        if (p.name == name) {
            p.value = color;
            return;
        }
    // New names go to the end, from index 3 on, so the fixed slots stay put.
    colors_.push_back({std::string(name), color});
}

Color Material::GetColor(std::string_view name) const {
    for (const Property& p : colors_)
        if (p.name == name)
            return p.value;
    return Color{};
}

bool Material::HasProperty(std::string_view name) const {
    for (const Property& p : colors_)
        if (p.name == name)
            return true;
    return false;
}

// Textures compare by pointer, so two sprites with equal pixels do not match. The highlight's
// alpha is left out.
bool Material::DrawsLike(const Material& other) const {
    const Color& a = colors_[2].value;
    const Color& b = other.colors_[2].value;
    return shader == other.shader && texture.get() == other.texture.get() &&
           tiling == other.tiling && shininess == other.shininess && a.r == b.r && a.g == b.g &&
           a.b == b.b;
}

// The shader kind is not mixed in and hashes can collide, so an equal key does not replace
// DrawsLike.
std::uint64_t Material::BatchKey() const {
    // FNV-1a over what DrawsLike compares; equal materials give equal keys.
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    const Color& spec = colors_[2].value;
    mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(texture.get())));
    // Two 32-bit float patterns fill one 64-bit word: tiling (1, 1) gives 0x3F8000003F800000.
    mix(std::bit_cast<std::uint32_t>(tiling.x) |
        (std::uint64_t{std::bit_cast<std::uint32_t>(tiling.y)} << 32));
    mix(std::bit_cast<std::uint32_t>(shininess) |
        (std::uint64_t{std::bit_cast<std::uint32_t>(spec.r)} << 32));
    mix(std::bit_cast<std::uint32_t>(spec.g) |
        (std::uint64_t{std::bit_cast<std::uint32_t>(spec.b)} << 32));
    return h;
}

} // namespace engine
