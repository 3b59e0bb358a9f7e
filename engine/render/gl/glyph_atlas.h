// GlyphAtlas: the UI font (DejaVu Sans through SDL2_ttf) opened and its glyphs rendered into a
// coverage image, without GL, so that it can be made on another thread (the window's start-up
// worker, while the window opens) and handed to GlFont, which uploads it.
//
// Glyphs are rendered once at kPixelSize; printable ASCII and Latin-1 when opened, other
// characters when first asked for.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

/// A font and the places of its glyphs in a kSize x kSize atlas. Used by one thread at a time.
class GlyphAtlas {
public:
    /// Pixel size glyphs are rendered at.
    static constexpr int kPixelSize = 48;
    /// Width and height of the atlas, pixels.
    static constexpr int kSize = 1024;

    /// One glyph: where it sits in the atlas and how far it moves the pen (atlas pixels).
    struct Glyph {
        glm::vec4 uv{0.0f}; // u0, v0 (top), u1, v1 (bottom)
        float width = 0.0f;
        float height = 0.0f;
        float advance = 0.0f;
        bool drawable = false;
    };
    /// A glyph rendered after the image was released: its coverage, for the caller to upload
    /// at (x, y); empty when no glyph was rendered.
    struct Fresh {
        int x = 0, y = 0, width = 0, height = 0;
        std::span<const std::uint8_t> coverage;
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(GlyphAtlas&&) noexcept;
    GlyphAtlas& operator=(GlyphAtlas&&) noexcept;

    /// Standard places of DejaVu Sans, in the order they are tried.
    static std::vector<std::string> CandidatePaths();

    /// Starts SDL_ttf when needed and opens the font, `shipped` first (read through SDL_RWops,
    /// so that a phone's packaged assets work), then the first of `system` that opens, and
    /// renders the start's glyphs into the image; false (one error line) when no font was found.
    bool Open(const std::string& shipped,
              const std::vector<std::string>& system = CandidatePaths());
    /// True once a font is open.
    bool loaded() const { return font_ != nullptr; }
    /// The path of the font file in use (empty when none).
    const std::string& path() const { return path_; }
    /// The distance between lines, atlas pixels.
    float lineSkip() const { return lineSkip_; }

    /// The glyph of `codepoint`, rendered and placed when first asked for ('?' for a character
    /// the font lacks). While the image is kept its coverage goes there; after ReleaseImage it
    /// goes to `fresh`.
    const Glyph& GlyphFor(std::uint32_t codepoint, Fresh* fresh = nullptr);
    /// The coverage image, kSize * kSize bytes, top row first; empty once released.
    const std::vector<std::uint8_t>& image() const { return image_; }
    /// Frees the image (it now lives in a texture); later glyphs come out through `fresh`.
    void ReleaseImage();

private:
    struct CloseFont {
        void operator()(TTF_Font* font) const;
    };
    /// Renders `codepoint` into the coverage scratch and places it; false when the font lacks
    /// it. A glyph that draws nothing (a space) only advances.
    bool AddGlyph(std::uint32_t codepoint, Glyph& out, Fresh* fresh);

    std::unique_ptr<TTF_Font, CloseFont> font_;
    std::string path_;
    float lineSkip_ = 0.0f;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    bool fullLogged_ = false;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    Glyph missing_;
    std::vector<std::uint8_t> image_;
    std::vector<std::uint8_t> coverage_; // one glyph's, reused
};

} // namespace engine::gl
