#include "alloc/CountingAllocator.h"

#include "alloc/ReplacedNew.h"

namespace {
// Plain thread-locals: they need no constructor, so operator new may read them at any time, even
// while the program starts.
thread_local bool counting = false;
thread_local std::uint64_t counted = 0;
thread_local std::size_t firstSize = 0;

}  // namespace

namespace alloc_hook {

void OnAllocation(std::size_t size) noexcept {
    if (!counting) return;
    if (counted++ == 0) firstSize = size;
}

}  // namespace alloc_hook

namespace alloc_test {

CountScope::CountScope() {
    counted = 0;
    firstSize = 0;
    counting = true;
}

CountScope::~CountScope() {
    counting = false;
}

std::uint64_t CountScope::Count() const {
    return counted;
}

std::size_t CountScope::FirstSize() const {
    return firstSize;
}

}  // namespace alloc_test
