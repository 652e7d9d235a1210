// Recycled storage for the small things that event frames make by the dozen and drop soon after:
// tweens, their callbacks when they do not fit inline, a sequence's step list. A block freed goes
// back to the free list of its size and serves the next request of that size, so once the pool has
// seen the busiest moment (or was reserved for it when a level is built) making a tween costs no
// heap allocation. The pool only grows; it keeps what it holds until the program ends.
#pragma once

#include <cstddef>
#include <new>

namespace tf {

class BlockPool {
public:
    // Requests up to the largest size are rounded up to one of a few sizes; larger ones go to the
    // heap directly.
    static constexpr std::size_t kLargestBlock = 1024;

    static void* Allocate(std::size_t bytes);
    static void Deallocate(void* block, std::size_t bytes) noexcept;
    // Makes sure `count` blocks of the size that serves `bytes` are free, allocating the missing
    // ones now, so that the next `count` requests of that size allocate nothing.
    static void Reserve(std::size_t bytes, std::size_t count);
    // Free blocks of the size that serves `bytes` (0 for sizes the pool does not serve).
    static std::size_t FreeCount(std::size_t bytes);
};

// The standard allocator interface over BlockPool, for allocate_shared and containers.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Deallocate(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

}  // namespace tf
