#include "engine/platform/sdl/leak_check_libraries.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define GUNSTAND_LEAK_CHECKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(GUNSTAND_LEAK_CHECKS)
#define GUNSTAND_LEAK_CHECKS 1
#endif

#if defined(GUNSTAND_LEAK_CHECKS) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine::sdl {

void KeepLibrariesForLeakCheck() {
#if defined(GUNSTAND_LEAK_CHECKS) && defined(__linux__)
    // Opening a loaded library again with RTLD_NOLOAD | RTLD_NODELETE only marks it: a later
    // dlclose no longer unloads it.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace engine::sdl
