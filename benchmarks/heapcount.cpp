// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "heapcount.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// The C library's own entry points. The replacements below call these, since calling malloc or
// free by name would lead back into themselves.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace {

// Constant-initialised, so allocations made before main() already find valid values.
std::atomic<bool> counting(false);
std::atomic<long long> liveBytes(0);
std::atomic<long long> peakBytes(0);

// Counts the usable size, which may exceed the size asked for; released() can read the same figure
// from the block later.
void counted(void *block)
{
    if (!block || !counting.load(std::memory_order_relaxed))
        return;
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(block));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread's figure is stored or
    // another thread has stored one at least as high.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
}

// Has to run before the block is given back, because the size is read from the block itself.
void released(void *block)
{
    if (block && counting.load(std::memory_order_relaxed))
        liveBytes -= static_cast<long long>(malloc_usable_size(block));
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    void *block = __libc_malloc(size);
    counted(block);
    return block;
}

void *calloc(size_t count, size_t size)
{
    void *block = __libc_calloc(count, size);
    counted(block);
    return block;
}

void *realloc(void *block, size_t size)
{
    // The old block may be gone after the call, so it is taken off first.
    released(block);
    void *moved = __libc_realloc(block, size);
    // realloc(p, 0) frees p and may return null; a failed realloc keeps p.
    counted(moved ? moved : (size ? block : nullptr));
    return moved;
}

void free(void *block)
{
    released(block);
    __libc_free(block);
}

void *memalign(size_t alignment, size_t size)
{
    void *block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    // Counted inside memalign(), so not again here.
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    // The second test rejects what is no power of two: 24 is a multiple of 8, but 24 & 23 is 16.
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *block = memalign(alignment, size);
    // Null for a size of zero is a success, not a lack of memory.
    if (!block && size)
        return ENOMEM;
    *result = block;
    return 0;
}

} // extern "C"

namespace Bench {
namespace Heap {

void start()
{
    // The totals are cleared before counting goes on.
    liveBytes = 0;
    peakBytes = 0;
    counting = true;
}

void stop()
{
    // The totals stay, so live() and peak() can be read after stopping.
    counting = false;
}

long long live()
{
    return liveBytes;
}

long long peak()
{
    return peakBytes;
}

} // namespace Heap
} // namespace Bench
