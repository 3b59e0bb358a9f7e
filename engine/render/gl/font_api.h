// TtfApi: the SDL2_ttf functions the glyph atlas calls, bound when text is first made.
#pragma once

#include <SDL_ttf.h>

namespace engine::gl {

/// SDL2_ttf's functions, from the library loaded on first use (see sdl::LateLibrary).
struct TtfApi {
    decltype(&TTF_WasInit) WasInit = nullptr;
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_OpenFontRW) OpenFontRW = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32 = nullptr;
    decltype(&TTF_GlyphMetrics32) GlyphMetrics32 = nullptr;
    decltype(&TTF_RenderGlyph32_Blended) RenderGlyph32Blended = nullptr;
};

/// The functions, loaded on the first call from any thread; null when SDL2_ttf cannot be
/// loaded (one error line, the first time).
const TtfApi* Ttf();

} // namespace engine::gl
