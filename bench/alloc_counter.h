// Heap allocation counter: alloc_counter.cpp replaces the global operator new of the executable
// it is compiled into (gunstand_bench, and app_tests for its steady-frame check), and callers
// read the count from here. Sanitizer builds keep their allocator and count nothing.
#pragma once

#include <cstdint>

namespace bench {

/// Global operator new calls since the program started (relaxed; read it before and after).
std::uint64_t AllocationCount();
/// False under the sanitizers, where operator new is theirs and the count stays 0.
bool AllocationCounting();

} // namespace bench
