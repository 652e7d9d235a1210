// Counts this test program's heap allocations: the global new and delete replaced by ones that
// count and call malloc and free. Include it in exactly one source file of a test program (the
// replacements are the program's own, not inline).
#pragma once

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace tf::testing_support {
inline std::atomic<long> allocations{0};

// The allocations `work` made.
inline long AllocationsDuring(const std::function<void()>& work) {
    const long before = allocations.load();
    work();
    return allocations.load() - before;
}
}  // namespace tf::testing_support

// Kept out of line: seen inlined beside a container's own allocation, the compiler takes the pair
// for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++tf::testing_support::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The no-throw form too (a stable sort asks for its buffer so): left to a sanitizer's own, its
// blocks would come back through the free below.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++tf::testing_support::allocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
