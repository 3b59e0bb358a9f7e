/*
 * Stores named colours in a small vector searched linearly by exact name. The constructor fills
 * the first three slots, and nothing erases or reorders them, so MainColor can index slots 0 and 1
 * directly.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material() {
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
    // A new name goes at the end, leaving the fixed slots where they are.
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

} // namespace engine
