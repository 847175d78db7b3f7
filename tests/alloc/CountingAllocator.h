#pragma once
// The test program counts the allocations made on a thread while a CountScope is open there (its
// operator new is ReplacedNew.cpp's); other threads, and this one outside a scope, are not counted.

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
