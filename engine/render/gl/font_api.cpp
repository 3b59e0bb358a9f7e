// TtfApi: see font_api.h.
#include "engine/render/gl/font_api.h"

#include "engine/core/log.h"
#include "engine/platform/sdl/late_library.h"

namespace engine::gl {

// The outcome of the first call is kept for the whole process: after a failure later calls return
// null without trying again, so callers must test the pointer before using the table.
const TtfApi* Ttf() {
    // Made once, by whichever thread asks first (the start-up makes the atlas on a worker).
    static const TtfApi* const api = []() -> const TtfApi* {
        // Static like the table, so the library object and the function pointers outlive this
        // initialiser, whose result points into them.
        static sdl::LateLibrary library("SDL2_ttf", {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
        static TtfApi table;
        library.Bind("TTF_WasInit", table.WasInit);
        library.Bind("TTF_Init", table.Init);
        library.Bind("TTF_OpenFontRW", table.OpenFontRW);
        library.Bind("TTF_CloseFont", table.CloseFont);
        library.Bind("TTF_FontLineSkip", table.FontLineSkip);
        library.Bind("TTF_GlyphIsProvided32", table.GlyphIsProvided32);
        library.Bind("TTF_GlyphMetrics32", table.GlyphMetrics32);
        library.Bind("TTF_RenderGlyph32_Blended", table.RenderGlyph32Blended);
        if (!library.ok()) {
            Log::Error("render: {}; text is not drawn", library.problem());
            return nullptr;
        }
        return &table;
    }();
    return api;
}

} // namespace engine::gl
