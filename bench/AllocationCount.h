#pragma once
// Counts the heap allocations made through operator new while a counter is alive on the
// main thread. The bench program replaces the global operator new for this; with no counter
// alive it costs one relaxed load per allocation.
#include <cstdint>

namespace cf::bench {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::uint64_t allocations() const;
    std::uint64_t bytes() const;

private:
    std::uint64_t startCount_, startBytes_;
};

}  // namespace cf::bench
