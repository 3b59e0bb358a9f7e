// Sprite: an RGBA8 image loaded from a PNG (or made in memory) for UI images and sprite
// renderers.
#pragma once

#include "engine/core/resource.h"
#include "engine/reflect/field_codec.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image. Rows run top to bottom, as in the file; shared and immutable once loaded.
class Sprite : public Resource {
public:
    /// Width in pixels.
    int width = 0;
    /// Height in pixels.
    int height = 0;
    /// width * height * 4 bytes, RGBA, top row first.
    std::vector<std::uint8_t> pixels;
    /// Pivot as a fraction of the size (0.5, 0.5 is the middle); where a sprite renderer places it.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Nine-slice border in pixels: left, bottom, right, top (zero: none).
    glm::vec4 border{0.0f};
    /// Pixels per world unit, for sprite renderers.
    float pixelsPerUnit = 100.0f;

    /// Decodes PNG bytes; null with a reason in `err` when they are not a readable image.
    static std::shared_ptr<Sprite> FromPng(std::span<const std::uint8_t> bytes, std::string& err);
    /// Reads a PNG file; null with a reason in `err`.
    static std::shared_ptr<Sprite> FromPngFile(const std::string& filePath, std::string& err);
    /// A sprite of one colour (tests, generated UI); `path` names it in logs and dumps.
    static std::shared_ptr<Sprite> Solid(int width, int height, Color color, std::string path = {});

    /// The pixel at column `x`, row `y` from the top, as RGBA bytes; zero outside.
    glm::u8vec4 PixelAt(int x, int y) const;
};

/// The Resources loader for ".png" files: logs one error and returns null on a bad file.
std::shared_ptr<Resource> LoadSpriteFile(const std::string& filePath);

} // namespace engine
