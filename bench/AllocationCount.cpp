/*
 * Replaces the program's global operator new and delete with malloc and free, adding to shared
 * running totals while at least one AllocationCount lives; each instance reports the growth since
 * its own construction, so instances can nest.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> counters{0};
std::atomic<std::uint64_t> allocationsMade{0};
std::atomic<std::uint64_t> bytesAsked{0};

void* allocate(std::size_t size) {
    if (counters.load(std::memory_order_relaxed) > 0) {
        allocationsMade.fetch_add(1, std::memory_order_relaxed);
        bytesAsked.fetch_add(size, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would be taken for exhaustion here, so an empty request
    // gets one byte yet adds 0 to bytesAsked.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace cf::bench {

AllocationCount::AllocationCount()
    : startCount_(allocationsMade.load(std::memory_order_relaxed)), startBytes_(bytesAsked.load(std::memory_order_relaxed)) {
    counters.fetch_add(1, std::memory_order_relaxed);
}

AllocationCount::~AllocationCount() { counters.fetch_sub(1, std::memory_order_relaxed); }

// The totals are never reset: an instance built at 100 and read at 107 gives 7.
std::uint64_t AllocationCount::allocations() const { return allocationsMade.load(std::memory_order_relaxed) - startCount_; }
std::uint64_t AllocationCount::bytes() const { return bytesAsked.load(std::memory_order_relaxed) - startBytes_; }

}  // namespace cf::bench
