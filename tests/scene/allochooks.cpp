#include "allochooks.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> mallocs{0};
std::atomic<long> news{0};

void noteMalloc() {
    if (counting.load(std::memory_order_relaxed)) {
        mallocs.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

void startCountingAllocations() {
    mallocs = 0;
    news = 0;
    counting = true;
}

AllocationCount stopCountingAllocations() {
    counting = false;
    return {mallocs.load(), news.load()};
}

extern "C" {

void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* pointer, size_t size);
void* __real_aligned_alloc(size_t alignment, size_t size);

void* __wrap_malloc(size_t size) {
    noteMalloc();
    return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
    noteMalloc();
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* pointer, size_t size) {
    noteMalloc();
    return __real_realloc(pointer, size);
}
void* __wrap_aligned_alloc(size_t alignment, size_t size) {
    noteMalloc();
    return __real_aligned_alloc(alignment, size);
}
}

namespace {

void* countedNew(size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        news.fetch_add(1, std::memory_order_relaxed);
    }
    // Straight to the C library: a new from our code must count once, as a new.
    return __real_malloc(size == 0 ? 1 : size);
}

} // namespace

void* operator new(size_t size) {
    void* pointer = countedNew(size);
    if (!pointer) {
        throw std::bad_alloc();
    }
    return pointer;
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return countedNew(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return countedNew(size);
}
void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    std::free(pointer);
}
