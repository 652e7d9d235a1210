// The process's heap, reserved up front in 2 MB pages where the system offers them. A start
// fills a few megabytes of fresh memory (documents, objects, physics pools); in 4 KB pages each
// first touch is a page fault of its own, over a thousand of them, a good part of the time a
// player waits for the first frame. A handful of large pages cost a fraction of that.
#pragma once

namespace tf {

// Call first in main, before the start allocates: grows the heap by the reserve at once and asks
// the kernel for large pages over it. Harmless where they are not offered (the heap is then what
// it would have been, only grown sooner); nothing in sanitized builds, whose allocator is their own.
void ReserveStartHeap();

}  // namespace tf
