/*
 * Replaces the global operator new and delete families so that each heap allocation in the
 * benchmark program adds one to a per-thread counter, which kw_bench::allocations reads. The plain
 * and array forms go through malloc and the aligned forms through aligned_alloc. Every delete form
 * hands the pointer to free. A benchmark reads the count before and after its timed loop and
 * divides the difference by the iterations.
 */
#include "bench/alloc_count.hpp"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so counting costs no locked instruction; benchmarks read their own thread's.
thread_local std::uint64_t count = 0;

void* counted(std::size_t size) {
    ++count;
    // A zero-byte request asks malloc for one byte, so new does not return null for size zero. If
    // malloc fails, it throws bad_alloc as operator new must. The count has already gone up by
    // then, so a failed request is still counted.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* counted_aligned(std::size_t size, std::align_val_t align) {
    ++count;
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc takes a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 becomes (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace kw_bench {

std::uint64_t allocations() { return count; }

}  // namespace kw_bench

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_aligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
