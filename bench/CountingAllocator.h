// The benchmarks' heap counter: every C++ allocation made while `counting` is on adds one to
// `allocations`. With TILEFALL_ALLOC_TRACE set in the environment each counted allocation also
// prints its call stack to stderr (symbolise the addresses with addr2line), to find what a new
// per-frame allocation is. It replaces the global operator new, so exactly one source file of a
// benchmark program includes it.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
const bool tracing = std::getenv("TILEFALL_ALLOC_TRACE") != nullptr;

void Trace() {
    counting = false;
    void* frames[32];
    backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
    static const char kEnd[] = "----\n";
    if (write(2, kEnd, sizeof kEnd - 1) < 0) {
    }
    counting = true;
}

void* Counted(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        if (tracing) Trace();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void Release(void* p) { std::free(p); }
}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
