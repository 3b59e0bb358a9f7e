// Sprite: an RGBA8 image loaded from a PNG (or made in memory) for UI images and sprite
// renderers.
#pragma once

#include "engine/core/resource.h"
#include "engine/reflect/field_types.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image. Rows run top to bottom, as in the file. Shared and immutable once loaded,
/// but for its CPU copy: a sprite read by the Resources loader keeps its PNG bytes and decodes
/// them when first needed (the renderer's upload, PixelAt), and the renderer frees the decoded
/// copy once it sits in a texture. Decoding and freeing happen on the main thread only, or on
/// the one thread that holds a sprite nothing else has seen yet (the start-up read-ahead).
class Sprite : public Resource {
public:
    /// Width in pixels.
    int width = 0;
    /// Height in pixels.
    int height = 0;
    /// width * height * 4 bytes, RGBA, top row first, when decoded (see Decode()).
    mutable std::vector<std::uint8_t> pixels;
    /// width * height * 4: what it takes decoded, in memory or as a texture, deferred or not.
    std::size_t DecodedBytes() const override {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    /// Pivot as a fraction of the size (0.5, 0.5 is the middle); where a sprite renderer places it.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Nine-slice border in pixels: left, bottom, right, top (zero: none).
    glm::vec4 border{0.0f};
    /// Pixels per world unit, for sprite renderers.
    float pixelsPerUnit = 100.0f;

    /// Decodes PNG bytes at once; null with a reason in `err` when they are not a readable image.
    static std::shared_ptr<Sprite> FromPng(std::span<const std::uint8_t> bytes, std::string& err);
    /// Reads and decodes a PNG file; null with a reason in `err`.
    static std::shared_ptr<Sprite> FromPngFile(const std::string& filePath, std::string& err);
    /// Keeps PNG bytes to decode later: reads the size and checks that the file is whole (its
    /// chunks run to the end marker); null with a reason in `err` when it is not a PNG or is cut.
    static std::shared_ptr<Sprite> Deferred(std::vector<std::uint8_t> png, std::string& err);
    /// A sprite of one colour (tests, generated UI); `path` names it in logs and dumps.
    static std::shared_ptr<Sprite> Solid(int width, int height, Color color, std::string path = {});

    /// True when the decoded copy is there.
    bool HasPixels() const;
    /// Decodes the kept PNG bytes when the pixels are not there; true when they are. A failure
    /// logs one error for the sprite's life.
    bool Decode() const;
    /// Decodes the kept PNG bytes into `out` without changing the sprite, on any thread (images
    /// decoded ahead of a scene); false when there are none or they do not decode (Decode()
    /// reports that when the sprite is next needed).
    bool DecodeCopy(std::vector<std::uint8_t>& out) const;
    /// Takes pixels made by DecodeCopy as the decoded copy (main thread); false, and ignored,
    /// when the sprite has its pixels already or `decoded` is not its size.
    bool AdoptPixels(std::vector<std::uint8_t>&& decoded) const;
    /// Frees the decoded copy of a sprite that keeps its PNG bytes (Decode() makes it again);
    /// true when freed.
    bool ReleasePixels() const;

    /// The pixel at column `x`, row `y` from the top, as RGBA bytes (decoding when needed);
    /// zero outside or when the image cannot be decoded.
    glm::u8vec4 PixelAt(int x, int y) const;

private:
    std::vector<std::uint8_t> png_; // the file's bytes, for sprites decoded on demand
    mutable bool decodeFailed_ = false;
};

/// The Resources loader for ".png" files: a deferred sprite; logs one error and returns null on
/// a file that is not a whole PNG.
std::shared_ptr<Resource> LoadSpriteFile(const std::string& filePath);

} // namespace engine
