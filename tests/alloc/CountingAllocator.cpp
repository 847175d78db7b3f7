#include "alloc/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {
// Plain thread-locals: they need no constructor, so operator new may read them at any time, even
// while the program starts.
thread_local bool counting = false;
thread_local std::uint64_t counted = 0;
thread_local std::size_t firstSize = 0;

void Note(std::size_t size) {
    if (!counting) return;
    if (counted++ == 0) firstSize = size;
}

void* Allocate(std::size_t size) {
    Note(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Note(size);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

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

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
