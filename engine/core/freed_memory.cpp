#include "engine/core/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void KeepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace engine
