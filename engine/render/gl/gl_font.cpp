#include "engine/render/gl/gl_font.h"

#include "engine/core/log.h"
#include "engine/render/gl/font_open.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine::gl {

namespace {

// Decodes one UTF-8 sequence at `i`, advancing it; bad bytes read as U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    std::uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

std::vector<std::string> GlFont::CandidatePaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
            "/usr/local/share/fonts/DejaVuSans.ttf",
            "/usr/X11R6/lib/X11/fonts/TTF/DejaVuSans.ttf"};
}

GlFont::~GlFont() {
    if (texture_)
        glDeleteTextures(1, &texture_);
    if (font_)
        TTF_CloseFont(font_);
}

void GlFont::ForgetGpuObjects() {
    texture_ = 0;
    if (font_)
        TTF_CloseFont(font_);
    font_ = nullptr;
    path_.clear();
    penX_ = penY_ = rowHeight_ = 0;
    atlasFullLogged_ = false;
    glyphs_.clear();
}

bool GlFont::Load(const std::string& shipped) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error("render: SDL_ttf did not start ({}); text is not drawn", TTF_GetError());
        return false;
    }
    font_ = OpenUiFont(shipped, CandidatePaths(), kAtlasPixelSize, path_);
    if (!font_)
        return false; // OpenUiFont logged why
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(font_));
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // One channel of coverage, read as white with that alpha: a quarter of an RGBA atlas.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    glyphs_.reserve(512);
    for (std::uint32_t cp = 32; cp < 256; ++cp)
        if (cp < 127 || cp >= 160)
            GlyphFor(cp);
    if (auto it = glyphs_.find('?'); it != glyphs_.end())
        missing_ = it->second;
    return true;
}

bool GlFont::AddGlyph(std::uint32_t codepoint, Glyph& out) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(font_, codepoint) ||
        TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return false;
    out.advance = static_cast<float>(advance);
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return true; // a space: advances, draws nothing
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        return true;
    const int w = surface->w, h = surface->h;
    if (penX_ + w + 1 > kAtlasSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kAtlasSize) {
        SDL_FreeSurface(surface);
        if (!atlasFullLogged_)
            Log::Error("render: the glyph atlas is full; further characters are not drawn");
        atlasFullLogged_ = true;
        return true;
    }
    // The glyph is white; its coverage is the alpha byte of each ABGR8888 pixel.
    coverage_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < w; ++x)
            coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(x)] = row[x * 4 + 3];
    }
    SDL_FreeSurface(surface);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE,
                    coverage_.data());
    const float size = static_cast<float>(kAtlasSize);
    out.uv = {static_cast<float>(penX_) / size, static_cast<float>(penY_) / size,
              static_cast<float>(penX_ + w) / size, static_cast<float>(penY_ + h) / size};
    out.width = static_cast<float>(w);
    out.height = static_cast<float>(h);
    out.drawable = true;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

const GlFont::Glyph& GlFont::GlyphFor(std::uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end())
        return it->second;
    Glyph g;
    if (!AddGlyph(codepoint, g))
        g = missing_;
    return glyphs_.emplace(codepoint, g).first->second;
}

float GlFont::LineWidth(std::string_view line, float scale) {
    float w = 0.0f;
    for (std::size_t i = 0; i < line.size();)
        w += GlyphFor(NextCodepoint(line, i)).advance * scale;
    return w;
}

void GlFont::Layout(std::string_view text, const Rect& rect, float pixelSize, TextAnchor alignment,
                    std::vector<GlyphQuad>& out) {
    if (!font_ || pixelSize <= 0.0f)
        return;
    const float scale = pixelSize / static_cast<float>(kAtlasPixelSize);
    // Lines: explicit breaks, then words wrapped at the rectangle's width.
    lines_.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view para = text.substr(start, end - start);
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
            para = cut < para.size() ? para.substr(cut + 1) : std::string_view{};
        }
        if (end >= text.size())
            break;
        start = end + 1;
    }
    const int a = static_cast<int>(alignment);
    const int column = a % 3; // 0 left, 1 centre, 2 right
    const int row = a / 3;    // 0 upper, 1 middle, 2 lower
    const float lineHeight = lineSkip_ * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines_.size());
    float top = rect.y + rect.height; // y up: the first line's top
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
            const Glyph& g = GlyphFor(NextCodepoint(line, i));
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
