// ALSA's messages into the log: see alsa_messages.h. SDL loads libasound at run time, so the
// game does not link it either: the library is opened here by its soname (the same instance SDL
// then gets) and stays open, so its handler stays ours.
#include "engine/audio/sdl/alsa_messages.h"

#include "engine/core/log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine::sdl {

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// snd_lib_error_handler_t and snd_lib_error_set_handler, as alsa/error.h declares them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// printf-like, as ALSA calls it; the format comes from the library itself.
[[gnu::format(printf, 5, 6)]] void LogAlsaMessage(const char* /*file*/, int /*line*/,
                                                  const char* function, int /*err*/,
                                                  const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Info("audio: ALSA: {}{}{}", function ? function : "", function ? ": " : "", text);
}
#endif

} // namespace

void RouteAlsaMessagesToLog() {
#if defined(__linux__) && !defined(__ANDROID__)
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return; // no ALSA: SDL's ALSA driver has nothing to probe with either
        if (auto set =
                reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(LogAlsaMessage);
    });
#endif
}

} // namespace engine::sdl
