#pragma once
// The heap that store reads fill: a list of 100 000 rows takes some 80 MB of it, in small blocks.
#include <cstddef>

namespace ZConfigStore {

namespace CMZHeap {
// What lists free stays with the process for the next read instead of going back to the system.
// Once per process; opening a session asks for it.
void KeepFreed();
} // namespace CMZHeap

// Goes along a read of many rows. Once the rows have grown the heap, the next stretch of it is
// taken at once and mapped in one call, in large pages where the system has them: touched page by
// page, every 4 KB would cost a page fault, more than reading the rows that fill it. Reads of a few
// thousand rows are left as they are.
class CMZHeapAhead {
public:
    CMZHeapAhead();
    void RowRead()
    {
        if (++m_rows >= kRowsBeforeAhead && m_rows % kRowsPerCheck == 0)
            Check();
    }

private:
    static constexpr int kRowsBeforeAhead = 4096;
    static constexpr int kRowsPerCheck = 64;
    void Check();
    int m_rows = 0;
    const void* m_end = nullptr; // the heap's end when last looked at
};

} // namespace ZConfigStore
