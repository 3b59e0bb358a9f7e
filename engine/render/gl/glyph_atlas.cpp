/*
 * Packs glyph coverage into a square atlas, left to right in rows, from a pen that moves on with
 * each placed glyph. Open has to succeed first: it allocates the image and fills it with the
 * starting characters. Later lookups go through GlyphFor, which caches what AddGlyph places.
 * Whether image_ is empty decides where new coverage goes, while the pen runs on across
 * ReleaseImage, so late glyphs never land on earlier ones.
 */
#include "engine/render/gl/glyph_atlas.h"

#include "engine/render/gl/font_api.h"

#include "engine/core/log.h"
#include "engine/render/gl/font_open.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace engine::gl {

void GlyphAtlas::CloseFont::operator()(TTF_Font* font) const {
    // A font exists only where the library loaded.
    Ttf()->CloseFont(font);
}

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;
GlyphAtlas::GlyphAtlas(GlyphAtlas&&) noexcept = default;
GlyphAtlas& GlyphAtlas::operator=(GlyphAtlas&&) noexcept = default;

std::vector<std::string> GlyphAtlas::CandidatePaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
            "/usr/local/share/fonts/DejaVuSans.ttf",
            "/usr/X11R6/lib/X11/fonts/TTF/DejaVuSans.ttf"};
}

bool GlyphAtlas::Open(const std::string& shipped, const std::vector<std::string>& system) {
    const TtfApi* ttf = Ttf();
    if (!ttf)
        return false; // Ttf() logged why
    if (!ttf->WasInit() && ttf->Init() != 0) {
        Log::Error("render: SDL_ttf did not start ({}); text is not drawn", TTF_GetError());
        return false;
    }
    font_.reset(OpenUiFont(shipped, system, kPixelSize, path_));
    if (!font_)
        return false; // OpenUiFont logged why
    lineSkip_ = static_cast<float>(ttf->FontLineSkip(font_.get()));
    // Must come before the first GlyphFor: AddGlyph takes a non-empty image_ as the sign to write
    // into it.
    image_.assign(static_cast<std::size_t>(kSize) * kSize, 0);
    glyphs_.reserve(512);
    // Codes 127 to 159 are control characters, which leaves 95 + 96 = 191 glyphs.
    for (std::uint32_t cp = 32; cp < 256; ++cp)
        if (cp < 127 || cp >= 160)
            GlyphFor(cp);
    if (auto it = glyphs_.find('?'); it != glyphs_.end())
        missing_ = it->second;
    return true;
}

void GlyphAtlas::ReleaseImage() {
    // Assigning a new vector gives up the storage, where clear() would keep the capacity.
    image_ = std::vector<std::uint8_t>();
}

const GlyphAtlas::Glyph& GlyphAtlas::GlyphFor(std::uint32_t codepoint, Fresh* fresh) {
    // Cleared before the lookup, so a cached glyph leaves nothing for the caller to upload.
    if (fresh)
        *fresh = Fresh{};
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end())
        return it->second;
    Glyph g;
    if (!font_ || !AddGlyph(codepoint, g, fresh))
        g = missing_;
    // Substitutes are cached too, so the font is asked once per code point. The reference survives
    // later insertions, since unordered_map does not move its elements.
    return glyphs_.emplace(codepoint, g).first->second;
}

// True does not mean drawable: a glyph with no surface or no room keeps its advance, so text
// spacing holds, and leaves drawable false.
bool GlyphAtlas::AddGlyph(std::uint32_t codepoint, Glyph& out, Fresh* fresh) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!Ttf()->GlyphIsProvided32(font_.get(), codepoint) ||
        Ttf()->GlyphMetrics32(font_.get(), codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return false;
    out.advance = static_cast<float>(advance);
    SDL_Surface* surface =
        Ttf()->RenderGlyph32Blended(font_.get(), codepoint, SDL_Color{255, 255, 255, 255});
    if (!surface)
        return true; // a space: advances, draws nothing
    // The copy loop below reads four bytes a pixel and needs an alpha mask.
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface)
            return true;
    }
    const int w = surface->w, h = surface->h;
    // The extra 1 keeps a gap between neighbours. A glyph 40 wide fits at x 983 (983 + 40 + 1 =
    // 1024) but at 984 starts a new row.
    if (penX_ + w + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) {
        SDL_FreeSurface(surface);
        if (!fullLogged_)
            Log::Error("render: the glyph atlas is full; further characters are not drawn");
        fullLogged_ = true;
        return true;
    }
    // The glyph is white; its coverage is each pixel's alpha.
    const bool intoImage = !image_.empty();
    // Rows in the image are kSize apart; in the scratch they are packed at the glyph's own width.
    const std::size_t stride =
        intoImage ? static_cast<std::size_t>(kSize) : static_cast<std::size_t>(w);
    std::uint8_t* to = image_.data();
    if (intoImage) {
        to += static_cast<std::size_t>(penY_) * stride + static_cast<std::size_t>(penX_);
    } else {
        coverage_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        to = coverage_.data();
    }
    const Uint32 alphaMask = surface->format->Amask;
    const int alphaShift = surface->format->Ashift;
    for (int y = 0; y < h; ++y) {
        // Steps by pitch, as SDL may pad rows beyond w * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch;
        std::uint8_t* dst = to + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
            dst[x] = static_cast<std::uint8_t>((pixel & alphaMask) >> alphaShift);
        }
    }
    SDL_FreeSurface(surface);
    // The span points into coverage_, so it has to be used before the next glyph is rendered.
    if (!intoImage && fresh)
        *fresh = Fresh{penX_, penY_, w, h, coverage_};
    const float size = static_cast<float>(kSize);
    out.uv = {static_cast<float>(penX_) / size, static_cast<float>(penY_) / size,
              static_cast<float>(penX_ + w) / size, static_cast<float>(penY_ + h) / size};
    out.width = static_cast<float>(w);
    out.height = static_cast<float>(h);
    out.drawable = true;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

} // namespace engine::gl
