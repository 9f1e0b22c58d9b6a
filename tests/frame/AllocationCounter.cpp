// Replaces the global operator new (and, outside the sanitizers, interposes malloc) to count allocations.
#include "AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer brings its own malloc, so in that build only the operator new forms call
// note().
#define FRAME_TEST_COUNT_MALLOC 0
#else
#define FRAME_TEST_COUNT_MALLOC 1
#endif

namespace {

// Shared by the whole process: while armed, allocations from any thread are counted.
std::atomic<bool> gArmed{false};
std::atomic<std::size_t> gCount{0};
bool gTrace = false;  // KELVO_ALLOC_TRACE set: each counted allocation prints its call stack (finding the source)
// backtrace() can itself allocate on first use, which comes back into note(); this per-thread flag
// stops that inner call from starting another trace.
thread_local bool tInTrace = false;

void note() {
    if (!gArmed.load(std::memory_order_relaxed)) return;
    gCount.fetch_add(1, std::memory_order_relaxed);
    if (!gTrace || tInTrace) return;
    tInTrace = true;
    void* frames[24];
    const int n = ::backtrace(frames, 24);
    // backtrace_symbols_fd writes straight to the descriptor, where backtrace_symbols would malloc
    // its result.
    if (::write(2, "allocation:\n", 12) >= 0) ::backtrace_symbols_fd(frames, n, 2);  // no standard error: no trace
    tInTrace = false;
}

// operator new goes through malloc; when malloc is counted itself, new must not count twice.
void* allocate(std::size_t size) {
#if !FRAME_TEST_COUNT_MALLOC
    note();
#endif
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
#if !FRAME_TEST_COUNT_MALLOC
    note();
#endif
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires in standard
    // C: 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace frame_test {

// Arming comes last, so counting starts from zero. The state is global, so counters must not
// overlap: a second one restarts the count, and the first destroyed stops it for both.
AllocationCounter::AllocationCounter() {
    gTrace = std::getenv("KELVO_ALLOC_TRACE") != nullptr;
    gCount.store(0);
    gArmed.store(true);
}

AllocationCounter::~AllocationCounter() { gArmed.store(false); }

std::size_t AllocationCounter::count() const { return gCount.load(); }

bool countsMalloc() { return FRAME_TEST_COUNT_MALLOC != 0; }

}  // namespace frame_test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms turn the bad_alloc from allocate() into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
// Both allocate functions take their memory from the malloc family, so free() suits every form of
// delete. Frees are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if FRAME_TEST_COUNT_MALLOC
// glibc's own entry points, so that the libraries' allocations (SDL, SQLite, fontconfig) are seen too.
extern "C" {
// Calling malloc by its usual name from the replacements below would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);

void* malloc(std::size_t size) noexcept {
    note();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    note();
    return __libc_calloc(n, size);
}
// Each call counts as one allocation, even if the block shrinks or stays in place.
void* realloc(void* p, std::size_t size) noexcept {
    note();
    return __libc_realloc(p, size);
}
// Aligned operator new is counted here, once, when malloc is counted.
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    note();
    return __libc_memalign(align, size);
}
}
#endif
