// Counts heap allocations made while a counter is armed: every operator new, and (without sanitizers) malloc too.
#pragma once

#include <cstddef>

namespace frame_test {

// Allocations on any thread between construction and count(); only one counter may be armed at a time.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    std::size_t count() const;
};

// Whether the C allocator is counted as well as operator new (not under the sanitizers, which own malloc).
bool countsMalloc();

}  // namespace frame_test
