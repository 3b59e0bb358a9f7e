// GlFont: the UI font's glyph atlas as a texture, and the layout of a Text element into glyph
// quads (lines, word wrap, alignment). The glyphs are rendered by a GlyphAtlas (no GL), which may
// be made on another thread and handed over; GlFont uploads it and any glyph added later.
#pragma once

#include "engine/render/gl/glyph_atlas.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

/// One glyph quad: screen pixels and atlas coordinates.
struct GlyphQuad {
    Rect rect;
    glm::vec4 uv{0.0f}; // u0, v0 (top), u1, v1 (bottom)
};

/// The font and its atlas texture. Needs a current GL context.
class GlFont {
public:
    GlFont() = default;
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    /// Opens the font, `shipped` first, then the system's, and builds the atlas (GlyphAtlas::Open
    /// and Load); false (one error line) when no font was found (text is then not drawn).
    bool Load(const std::string& shipped = {});
    /// Uploads `atlas`, opened elsewhere, and keeps it for later glyphs; false, without a line
    /// (its Open logged why), when it holds no font.
    bool Load(GlyphAtlas atlas);
    /// Forgets the atlas texture and glyphs without deleting (the GL context that held them is
    /// gone) and closes the font; Load builds them again.
    void ForgetGpuObjects();
    /// True once loaded.
    bool loaded() const { return atlas_.loaded() && texture_ != 0; }
    /// The atlas texture.
    GLuint texture() const { return texture_; }
    /// The path of the font file in use.
    const std::string& path() const { return atlas_.path(); }

    /// Appends the quads of `text` laid out in `rect` at `pixelSize` to `out`.
    void Layout(std::string_view text, const Rect& rect, float pixelSize, TextAnchor alignment,
                std::vector<GlyphQuad>& out);

private:
    /// The glyph, uploaded to the texture when it was rendered just now.
    const GlyphAtlas::Glyph& GlyphFor(std::uint32_t codepoint);
    float LineWidth(std::string_view line, float scale);

    GlyphAtlas atlas_;
    GLuint texture_ = 0;
    std::vector<std::string_view> lines_; // scratch, reused
};

} // namespace engine::gl
