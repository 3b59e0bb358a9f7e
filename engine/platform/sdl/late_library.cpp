// LateLibrary: see late_library.h.
#include "engine/platform/sdl/late_library.h"

#include <fmt/format.h>

#include <dlfcn.h>

namespace engine::sdl {

LateLibrary::LateLibrary(const char* what, std::initializer_list<const char*> names) : what_(what) {
    std::string tried;
    for (const char* name : names) {
        // RTLD_NOW resolves the library's functions here, so an unresolved one fails this name and
        // the next is tried, rather than failing at a later call.
        handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_)
            return;
        const char* why = ::dlerror();
        tried += fmt::format("{}{} ({})", tried.empty() ? "" : ", ", name, why ? why : "not found");
    }
    problem_ = fmt::format("{} could not be loaded: {}; install it with the game", what_, tried);
}

void* LateLibrary::Find(const char* symbol) {
    if (!handle_)
        return nullptr;
    void* found = ::dlsym(handle_, symbol);
    // Only the first missing symbol is recorded, and a load failure's message is never
    // overwritten. Once set, the problem stays, even if later lookups succeed.
    if (!found && problem_.empty())
        problem_ = fmt::format("{} has no {} (too old a version?)", what_, symbol);
    return found;
}

} // namespace engine::sdl
