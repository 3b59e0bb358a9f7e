// Freed memory: handing blocks the heap keeps back to the system.
#pragma once

namespace engine {

/// After tens of MB were freed at once (a capture's pixel copies, a scene's images decoded on a
/// worker thread): glibc keeps such blocks in its heaps, resident, unless asked to hand them
/// back. Does nothing elsewhere. Costs about a millisecond; not for every frame.
void ReleaseFreedMemory();

} // namespace engine
