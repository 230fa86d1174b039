#pragma once
// CWideTextPool: NUL-terminated wide copies of many texts in a few large blocks, for lists that hand
// out LPCWSTR cells. One conversion per text when the list is read, no allocation per text, and
// dropping the list frees a handful of blocks instead of one per cell.
#include <QStringView>

#include <memory>
#include <vector>

class CWideTextPool {
public:
    // A wide copy of head followed by tail, valid until Clear() or the pool's end.
    const wchar_t* Add(QStringView head, QStringView tail = {});
    // Forgets every text; the blocks are kept for the next fill.
    void Clear();

private:
    struct Block {
        std::unique_ptr<wchar_t[]> data;
        size_t size = 0;
    };
    wchar_t* Reserve(size_t count);

    std::vector<Block> m_blocks;
    size_t m_current = 0; // the block being filled
    size_t m_used = 0;    // in that block
};
