#pragma once
// A program that links ReplacedNew.cpp takes every operator new and delete from it: the blocks come
// from malloc, so a sanitizer's checks of the heap still apply, and each allocation is first told
// to OnAllocation, which the program defines (the allocation test and the allocation bench).

#include <cstddef>

namespace alloc_hook {

/// Called before every allocation with the bytes asked for. It runs inside operator new, so what
/// it allocates itself comes back here.
void OnAllocation(std::size_t size) noexcept;

}  // namespace alloc_hook
