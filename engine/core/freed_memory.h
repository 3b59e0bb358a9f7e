// Freed memory: handing blocks the heap keeps back to the system, and keeping large ones out.
#pragma once

namespace engine {

/// After tens of MB were freed at once (a capture's pixel copies, a scene's images decoded on a
/// worker thread): glibc keeps such blocks in its heaps, resident, unless asked to hand them
/// back. Does nothing elsewhere. Costs about a millisecond; not for every frame.
void ReleaseFreedMemory();

/// Once at start, before large allocations: blocks of a megabyte or more (decoded images, a
/// capture's pixels) are mapped on their own and go back to the system when freed. glibc would
/// otherwise raise its threshold after the first such block is freed and carve the next ones
/// from the heap, where they stay resident after use. Also keeps the number of heap arenas to
/// two. Does nothing elsewhere.
void KeepLargeBlocksOutOfTheHeap();

} // namespace engine
