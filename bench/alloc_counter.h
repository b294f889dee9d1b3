// Counts heap allocations made through operator new in this binary (the
// bench replaces the global operator new). Read it before and after the
// code under measurement.
#pragma once

#include <cstdint>

namespace fm::bench {

std::uint64_t allocationCount();
// Between on and off, allocations print where they come from when the
// environment has FRAYMARK_BENCH_TRACE_ALLOCS.
void traceAllocations(bool on);

}  // namespace fm::bench
