#include "platform/loop/RoutineFramePool.h"

#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SKY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SKY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SKY_POISON(p, n) ((void)(p), (void)(n))
#define SKY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng::RoutineFramePool {
namespace {

// Frames are a few hundred bytes; larger ones (rare) go straight to the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;
// Blocks a class takes at its first miss and at every later one: a kind of routine first started
// in one rally often runs several at once in a later one, which then finds them ready.
constexpr int kBatch = 8;

struct FreeBlock {
    FreeBlock* next;
};

// Plain pointers, not containers: the lists must outlive every static that may still end a
// routine at exit, and the blocks stay reachable from here for the leak checker.
std::array<FreeBlock*, kClasses> freeLists{};
// Routines run on the main thread, but tests and tools may run scenes on others.
std::mutex mutex;

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    std::lock_guard lock(mutex);
    if (!freeLists[c]) {
        // Each block of its own, so that the leak checker sees every one through the list.
        for (int i = 1; i < kBatch; ++i) {
            auto* spare = static_cast<FreeBlock*>(::operator new(c* kGranule));
            spare->next = freeLists[c];
            freeLists[c] = spare;
            SKY_POISON(reinterpret_cast<char*>(spare) + sizeof(FreeBlock), c * kGranule - sizeof(FreeBlock));
        }
        return ::operator new(c* kGranule);
    }
    FreeBlock* b = freeLists[c];
    SKY_UNPOISON(b, c * kGranule);
    freeLists[c] = b->next;
    return b;
}

void Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    std::lock_guard lock(mutex);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = freeLists[c];
    freeLists[c] = b;
    // A routine's frame used after its end reads poisoned memory, as it would a freed block. The
    // link stays readable: the leak checker does not look through poisoned memory for pointers.
    SKY_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), c * kGranule - sizeof(FreeBlock));
}

}  // namespace eng::RoutineFramePool
