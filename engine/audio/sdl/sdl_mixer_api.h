// MixerApi: the SDL2_mixer functions the mixer device calls, bound when sound first starts.
#pragma once

#include <SDL_mixer.h>

namespace engine::sdl {

/// SDL2_mixer's functions, from the library loaded on first use (see LateLibrary).
struct MixerApi {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_ExpireChannel) ExpireChannel = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
};

/// The functions, loaded on the first call from any thread; null when SDL2_mixer cannot be
/// loaded (one error line, the first time).
const MixerApi* Mixer();

} // namespace engine::sdl
