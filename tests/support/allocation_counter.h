#pragma once
// Counts every allocation the program makes, so that a test or benchmark can
// show that a piece of code makes none. The replacements of operator new
// below are the whole program's: include this header in one file of a
// program only.

#include <atomic>
#include <cstdlib>
#include <new>

namespace test {

inline std::atomic<long> allocation_count{0};

// The allocations made so far.
inline long allocations() { return allocation_count.load(); }

}  // namespace test

#if defined(__GNUC__) && !defined(__clang__)
// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    test::allocation_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The no-throw form too, so that every new pairs with the delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    test::allocation_count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
