#pragma once
// The test program's operator new counts the allocations made on a thread while a CountScope is
// open there; other threads, and this one outside a scope, are not counted. The blocks come from
// malloc, so a sanitizer's checks of the heap still apply.

#include <cstddef>
#include <cstdint>

namespace alloc_test {

class CountScope {
public:
    CountScope();
    ~CountScope();
    CountScope(const CountScope&) = delete;
    CountScope& operator=(const CountScope&) = delete;

    /// Allocations made on this thread since the scope opened.
    std::uint64_t Count() const;
    /// Bytes asked for by the first of them (0 while there is none).
    std::size_t FirstSize() const;
};

}  // namespace alloc_test
