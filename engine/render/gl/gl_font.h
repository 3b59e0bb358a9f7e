// GlFont: the UI font (DejaVu Sans through SDL2_ttf) as a glyph atlas texture, and the layout
// of a Text element into glyph quads (lines, word wrap, alignment).
//
// Glyphs are rendered once at kAtlasPixelSize and scaled to each text's size; printable ASCII
// and Latin-1 are rendered at start, other characters when first drawn.
#pragma once

#include "engine/ui/rect.h"
#include "engine/ui/text.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

/// One glyph quad: screen pixels and atlas coordinates.
struct GlyphQuad {
    Rect rect;
    glm::vec4 uv{0.0f}; // u0, v0 (top), u1, v1 (bottom)
};

/// The font and its atlas. Needs a current GL context.
class GlFont {
public:
    /// Pixel size glyphs are rendered at in the atlas.
    static constexpr int kAtlasPixelSize = 48;
    static constexpr int kAtlasSize = 1024;

    GlFont() = default;
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    /// Opens the font, `shipped` first (the copy in the game's assets, read through SDL_RWops so
    /// that a phone's packaged assets work), then the system's, and builds the atlas; false (one
    /// error line) when no font was found (text is then not drawn).
    bool Load(const std::string& shipped = {});
    /// Forgets the atlas texture and glyphs without deleting (the GL context that held them is
    /// gone) and closes the font; Load builds them again.
    void ForgetGpuObjects();
    /// True once loaded.
    bool loaded() const { return font_ != nullptr; }
    /// The atlas texture.
    GLuint texture() const { return texture_; }
    /// The path of the font file in use.
    const std::string& path() const { return path_; }

    /// Appends the quads of `text` laid out in `rect` at `pixelSize` to `out`.
    void Layout(std::string_view text, const Rect& rect, float pixelSize, TextAnchor alignment,
                std::vector<GlyphQuad>& out);

    /// Standard places of DejaVu Sans, in the order they are tried.
    static std::vector<std::string> CandidatePaths();

private:
    struct Glyph {
        glm::vec4 uv{0.0f};
        float width = 0.0f; // of the bitmap, atlas pixels
        float height = 0.0f;
        float advance = 0.0f; // atlas pixels
        bool drawable = false;
    };
    const Glyph& GlyphFor(std::uint32_t codepoint);
    bool AddGlyph(std::uint32_t codepoint, Glyph& out);
    float LineWidth(std::string_view line, float scale);

    TTF_Font* font_ = nullptr;
    std::string path_;
    GLuint texture_ = 0;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    bool atlasFullLogged_ = false;
    float lineSkip_ = 0.0f;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    Glyph missing_;
    std::vector<std::string_view> lines_; // scratch, reused
    std::vector<std::uint8_t> coverage_;  // one glyph's alpha, reused
};

} // namespace engine::gl
