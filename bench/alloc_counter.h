// Heap allocation counter for the benchmarks: the gunstand_bench executable replaces the global
// operator new once (alloc_counter.cpp), and every benchmark reads the count from here.
#pragma once

#include <cstdint>

namespace bench {

/// Global operator new calls since the program started (relaxed; read it before and after).
std::uint64_t AllocationCount();

} // namespace bench
