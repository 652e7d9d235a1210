#include "platform/tween/BlockPool.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace tf {

namespace {

constexpr std::array<std::size_t, 4> kSizes{128, 256, 512, BlockPool::kLargestBlock};
// Blocks come from the ordinary heap, so they keep its alignment.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= alignof(std::max_align_t));

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;
    std::array<FreeBlock*, kSizes.size()> free{};
    std::array<std::size_t, kSizes.size()> freeCount{};
};

// Never destroyed: a tween held by a static object may be freed after every static of this file.
Pools& Shared() {
    static Pools* pools = new Pools;
    return *pools;
}

// The index of the size serving `bytes`, or kSizes.size() when the heap serves it.
std::size_t ClassOf(std::size_t bytes) {
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        if (bytes <= kSizes[i]) return i;
    return kSizes.size();
}

void* NewBlock(std::size_t cls) { return ::operator new(kSizes[cls]); }

}  // namespace

void* BlockPool::Allocate(std::size_t bytes) {
    const std::size_t cls = ClassOf(bytes);
    if (cls == kSizes.size()) return ::operator new(bytes);
    Pools& p = Shared();
    {
        std::lock_guard lock(p.mutex);
        if (FreeBlock* block = p.free[cls]) {
            p.free[cls] = block->next;
            --p.freeCount[cls];
            return block;
        }
    }
    return NewBlock(cls);
}

void BlockPool::Deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t cls = ClassOf(bytes);
    if (cls == kSizes.size()) {
        ::operator delete(block);
        return;
    }
    Pools& p = Shared();
    std::lock_guard lock(p.mutex);
    p.free[cls] = new (block) FreeBlock{p.free[cls]};
    ++p.freeCount[cls];
}

void BlockPool::Reserve(std::size_t bytes, std::size_t count) {
    const std::size_t cls = ClassOf(bytes);
    if (cls == kSizes.size()) return;
    Pools& p = Shared();
    std::lock_guard lock(p.mutex);
    while (p.freeCount[cls] < count) {
        p.free[cls] = new (NewBlock(cls)) FreeBlock{p.free[cls]};
        ++p.freeCount[cls];
    }
}

std::size_t BlockPool::FreeCount(std::size_t bytes) {
    const std::size_t cls = ClassOf(bytes);
    if (cls == kSizes.size()) return 0;
    Pools& p = Shared();
    std::lock_guard lock(p.mutex);
    return p.freeCount[cls];
}

}  // namespace tf
