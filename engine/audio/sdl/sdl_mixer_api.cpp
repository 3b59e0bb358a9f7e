// MixerApi: see sdl_mixer_api.h.
#include "engine/audio/sdl/sdl_mixer_api.h"

#include "engine/core/log.h"
#include "engine/platform/sdl/late_library.h"

namespace engine::sdl {

// A failed load is remembered like a successful one: the null sits in the same static, so later
// calls return it without another attempt or log line.
const MixerApi* Mixer() {
    // Made once, by whichever thread asks first (the sound device opens on a worker).
    static const MixerApi* const api = []() -> const MixerApi* {
        // Library and table are static because the returned pointer is used long after this call,
        // and so is the code its entries lead to.
        static LateLibrary library("SDL2_mixer", {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
        static MixerApi table;
        library.Bind("Mix_OpenAudio", table.OpenAudio);
        library.Bind("Mix_CloseAudio", table.CloseAudio);
        library.Bind("Mix_QuerySpec", table.QuerySpec);
        library.Bind("Mix_AllocateChannels", table.AllocateChannels);
        library.Bind("Mix_QuickLoad_RAW", table.QuickLoadRaw);
        library.Bind("Mix_FreeChunk", table.FreeChunk);
        library.Bind("Mix_PlayChannel", table.PlayChannel);
        library.Bind("Mix_HaltChannel", table.HaltChannel);
        library.Bind("Mix_ExpireChannel", table.ExpireChannel);
        library.Bind("Mix_Pause", table.Pause);
        library.Bind("Mix_Resume", table.Resume);
        library.Bind("Mix_Volume", table.Volume);
        library.Bind("Mix_Playing", table.Playing);
        // Checked after the last bind, so callers get either null or the table and do not test
        // single function pointers.
        if (!library.ok()) {
            Log::Error("audio: {}; playing silently", library.problem());
            return nullptr;
        }
        return &table;
    }();
    return api;
}

} // namespace engine::sdl
