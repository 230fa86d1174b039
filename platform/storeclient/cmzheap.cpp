#include "platform/storeclient/cmzheap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ZConfigStore {

namespace {
#ifdef __GLIBC__
const void* HeapEnd()
{
    return sbrk(0);
}
#endif
} // namespace

void CMZHeap::KeepFreed()
{
#ifdef __GLIBC__
    // A list is read again on each refresh, sort or reopening: handed back, its heap would be
    // faulted in again page by page. Large blocks (a list's index) come from the heap too.
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)kept;
#endif
}

CMZHeapAhead::CMZHeapAhead()
{
#ifdef __GLIBC__
    m_end = HeapEnd();
#endif
}

void CMZHeapAhead::Check()
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    // Other threads grow the heap too: only a growth of some size counts, so that their small
    // steps do not take a stretch for each check.
    constexpr std::ptrdiff_t kGrowthSeen = std::ptrdiff_t(256) << 10;
    const auto grown = static_cast<const char*>(HeapEnd()) - static_cast<const char*>(m_end);
    if (grown < kGrowthSeen) {
        if (grown < 0)
            m_end = HeapEnd();
        return;
    }
    // The rows used up the heap's free end. The next stretch is taken and given back at once: the
    // heap keeps it (KeepFreed) for the rows to come, its pages already mapped. Large pages are
    // only asked for; a system that gives none maps small ones.
    constexpr size_t kStep = size_t(8) << 20;
    if (void* block = std::malloc(kStep)) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
        const auto to = (reinterpret_cast<std::uintptr_t>(block) + kStep) & ~(page - 1);
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        // A kernel without it maps the pages as they are touched, as before.
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        std::free(block);
    }
    m_end = HeapEnd();
#endif
}

} // namespace ZConfigStore
