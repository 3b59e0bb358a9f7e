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
    // The GL driver's many rasterising threads each took an arena of their own, whose freed
    // pages stay resident; two arenas serve this game's few allocating threads as well.
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace engine
