#pragma once
// Counts the heap allocations of the benchmark program, so a benchmark can report how many
// allocations one iteration makes.
#include <cstdint>

namespace kw_bench {

// Allocations made so far on the calling thread.
std::uint64_t allocations();

}  // namespace kw_bench
