#include "app/StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "app/SanitizedBuild.h"

namespace tf {

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
// About twice what a returning player's start fills, so the start stays inside it.
constexpr size_t kReserve = size_t{8} << 20;
// Blocks up to this size come from the heap, and so from its large pages, instead of a mapping
// of their own faulted in 4 KB at a time (the library default sends blocks from 128 KB there).
constexpr size_t kOwnMappingFrom = size_t{4} << 20;
}  // namespace

void ReserveStartHeap() {
    if (kSanitizedBuild) return;
    // Every growth of the heap asks for the reserve beyond what it needs, and a trim leaves as much:
    // the reserve stays one stretch from here on instead of growing and shrinking by small steps.
    if (mallopt(M_TOP_PAD, static_cast<int>(kReserve)) != 1) return;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
    // A block larger than the heap's free top makes it grow now, by the block and the reserve.
    const struct mallinfo2 before = mallinfo2();
    void* grow = std::malloc(before.keepcost + 4096);
    if (!grow) return;
    std::free(grow);
    const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
    if (top == static_cast<uintptr_t>(-1) || top < kReserve) return;
    const uintptr_t from = (top - kReserve + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = top & ~(kLargePage - 1);
    // Advice only: where large pages are off or none is free, the pages stay small.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace tf
