#pragma once
// Storage for routines' coroutine frames. A rally starts and ends short routines every few frames
// (a wait, then an action); each frame would be a fresh heap block. Freed frames are kept, by
// size, and handed out again, so once a scene has run its usual routines it allocates no more.

#include <cstddef>

namespace eng::RoutineFramePool {

/// A block of at least `size` bytes, suitably aligned for any coroutine frame.
void* Allocate(std::size_t size);
/// Gives back a block from Allocate with the same `size`.
void Free(void* block, std::size_t size) noexcept;

}  // namespace eng::RoutineFramePool
