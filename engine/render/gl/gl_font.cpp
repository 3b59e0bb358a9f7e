/*
 * Turns UTF-8 text into positioned glyph quads and keeps the glyph atlas texture up to date. Load
 * uploads the whole atlas once and releases its pixels; after that GlyphFor uploads single glyphs
 * as they are first needed. Layout splits text into lines, measures them with LineWidth and emits
 * quads, and both go through GlyphFor, so measuring can also change the texture. Calls that touch
 * the texture need the GL context that owns it to be current.
 */
#include "engine/render/gl/gl_font.h"

namespace engine::gl {

namespace {

// Decodes one UTF-8 sequence at `i`, advancing it; bad bytes read as U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    // Requires i < s.size(). At least one byte is consumed even for bad input, so loops over a
    // string always end.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F, giving
    // 3; the next byte adds 0x29, so the result is 0xE9.
    std::uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded next as a start of its own and a
        // cut-off sequence does not swallow the character after it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

GlFont::~GlFont() {
    if (texture_)
        glDeleteTextures(1, &texture_);
}

// Drops the texture id without deleting it, for when the context that owned it is gone. With the
// id at 0, the next Load generates a new texture.
void GlFont::ForgetGpuObjects() {
    texture_ = 0;
    atlas_ = GlyphAtlas();
}

bool GlFont::Load(const std::string& shipped) {
    GlyphAtlas atlas;
    atlas.Open(shipped);
    return Load(std::move(atlas));
}

bool GlFont::Load(GlyphAtlas atlas) {
    // A failed load returns before anything changes, so the previous atlas and texture remain in
    // use.
    if (!atlas.loaded())
        return false;
    atlas_ = std::move(atlas);
    if (!texture_)
        glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One channel of coverage, read as white with that alpha: a quarter of an RGBA atlas.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas_.image().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Must follow glTexImage2D, which reads these pixels.
    atlas_.ReleaseImage();
    return true;
}

const GlyphAtlas::Glyph& GlFont::GlyphFor(std::uint32_t codepoint) {
    GlyphAtlas::Fresh fresh;
    const GlyphAtlas::Glyph& glyph = atlas_.GlyphFor(codepoint, &fresh);
    // Coverage is filled only when the atlas has new pixels to upload. The upload leaves this
    // texture bound.
    if (!fresh.coverage.empty() && texture_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Rows are tightly packed bytes. At GL's default alignment of 4, a glyph 5 pixels wide
        // would be read with rows 8 bytes apart and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, fresh.x, fresh.y, fresh.width, fresh.height, GL_RED,
                        GL_UNSIGNED_BYTE, fresh.coverage.data());
    }
    return glyph;
}

float GlFont::LineWidth(std::string_view line, float scale) {
    float w = 0.0f;
    for (std::size_t i = 0; i < line.size();)
        w += GlyphFor(NextCodepoint(line, i)).advance * scale;
    return w;
}

// Appends to `out` without clearing it. A rectangle with no width turns wrapping off, and nothing
// is clipped to the rectangle.
void GlFont::Layout(std::string_view text, const Rect& rect, float pixelSize, TextAnchor alignment,
                    std::vector<GlyphQuad>& out) {
    if (!loaded() || pixelSize <= 0.0f)
        return;
    const float scale = pixelSize / static_cast<float>(GlyphAtlas::kPixelSize);
    // Lines: explicit breaks, then words wrapped at the rectangle's width.
    lines_.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view para = text.substr(start, end - start);
        // A blank line still takes up height, and a trailing line break adds one.
        if (para.empty())
            lines_.push_back({});
        while (!para.empty()) {
            std::size_t cut = para.size();
            if (rect.width > 0.0f && LineWidth(para, scale) > rect.width) {
                // Longest prefix ending at a space that fits; a single long word stays whole.
                std::size_t best = std::string_view::npos;
                for (std::size_t sp = para.find(' '); sp != std::string_view::npos;
                     sp = para.find(' ', sp + 1)) {
                    if (LineWidth(para.substr(0, sp), scale) > rect.width)
                        break;
                    best = sp;
                }
                if (best != std::string_view::npos)
                    cut = best;
            }
            lines_.push_back(para.substr(0, cut));
            // Skips the space at the cut, so the next line does not begin with it.
            para = cut < para.size() ? para.substr(cut + 1) : std::string_view{};
        }
        if (end >= text.size())
            break;
        start = end + 1;
    }
    const int a = static_cast<int>(alignment);
    // The anchors count row by row: 5 gives column 2 and row 1, middle right.
    const int column = a % 3; // 0 left, 1 centre, 2 right
    const int row = a / 3;    // 0 upper, 1 middle, 2 lower
    const float lineHeight = atlas_.lineSkip() * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines_.size());
    float top = rect.y + rect.height; // y up: the first line's top
    // For a rectangle from y = 0 to 100 and two lines of 20, the block is 40 high and its top is
    // at 100 for upper, 70 for middle and 40 for lower.
    if (row == 1)
        top = rect.y + 0.5f * (rect.height + blockHeight);
    else if (row == 2)
        top = rect.y + blockHeight;
    for (std::string_view line : lines_) {
        const float width = LineWidth(line, scale);
        float x = rect.x;
        if (column == 1)
            x = rect.x + 0.5f * (rect.width - width);
        else if (column == 2)
            x = rect.x + rect.width - width;
        for (std::size_t i = 0; i < line.size();) {
            const GlyphAtlas::Glyph& g = GlyphFor(NextCodepoint(line, i));
            // Glyphs without pixels add no quad but still move x on.
            if (g.drawable) {
                const float h = g.height * scale;
                out.push_back({Rect{x, top - h, g.width * scale, h}, g.uv});
            }
            x += g.advance * scale;
        }
        top -= lineHeight;
    }
}

} // namespace engine::gl
