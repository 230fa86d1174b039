/*
 * Implements global memory blocks on the C heap, with the requested size kept in a header before
 * the data. The handle points at the header, so callers must go through GlobalLock to reach the
 * bytes.
 */
#include "platform/com/hglobal.h"

#include <cstdlib>
#include <cstring>

namespace {
// The handle is the header; the data follows it.
struct Block {
    std::size_t size;
    alignas(std::max_align_t) unsigned char data[1];
};
Block* header(HGLOBAL h) { return static_cast<Block*>(h); }
} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes)
{
    // A request for 0 bytes still reserves one, though GlobalSize reports 0.
    auto* b = static_cast<Block*>(std::malloc(offsetof(Block, data) + (bytes ? bytes : 1)));
    if (!b) return nullptr;
    b->size = bytes;
    if (flags & GMEM_ZEROINIT) std::memset(b->data, 0, bytes ? bytes : 1);
    return b;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, std::size_t bytes, UINT flags)
{
    if (!block) return nullptr;
    // Read before realloc, which may free the old header. Growing from 10 to 16 with GMEM_ZEROINIT
    // clears bytes 10 to 15.
    const std::size_t old = header(block)->size;
    auto* b = static_cast<Block*>(std::realloc(block, offsetof(Block, data) + (bytes ? bytes : 1)));
    // On failure the old block is still valid and still the caller's.
    if (!b) return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > old) std::memset(b->data + old, 0, bytes - old);
    b->size = bytes;
    return b;
}

void* GlobalLock(HGLOBAL block) { return block ? header(block)->data : nullptr; }
// Locks are not counted, so there is never one left to report.
BOOL GlobalUnlock(HGLOBAL) { return FALSE; }
std::size_t GlobalSize(HGLOBAL block) { return block ? header(block)->size : 0; }
HGLOBAL GlobalFree(HGLOBAL block)
{
    std::free(block);
    return nullptr;
}
