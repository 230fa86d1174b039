#include "server/widetextpool.h"

#include <QString>

#include <algorithm>

namespace {
// Wide characters per block: 1 MiB on Linux, room for some thousand rows of texts.
constexpr size_t PoolBlockChars = 256 * 1024;
} // namespace

wchar_t* CWideTextPool::Reserve(size_t count)
{
    while (m_current < m_blocks.size()) {
        Block& block = m_blocks[m_current];
        if (block.size - m_used >= count) {
            wchar_t* at = block.data.get() + m_used;
            m_used += count;
            return at;
        }
        ++m_current;
        m_used = 0;
    }
    // A text longer than a block gets a block of its own size.
    const size_t size = std::max(count, PoolBlockChars);
    m_blocks.push_back({std::make_unique_for_overwrite<wchar_t[]>(size), size});
    m_current = m_blocks.size() - 1;
    m_used = count;
    return m_blocks.back().data.get();
}

const wchar_t* CWideTextPool::Add(QStringView head, QStringView tail)
{
    // Never more wide characters than UTF-16 units.
    const qsizetype units = head.size() + tail.size();
    wchar_t* at = Reserve(static_cast<size_t>(units) + 1);
    qsizetype written = head.toWCharArray(at);
    written += tail.toWCharArray(at + written);
    at[written] = L'\0';
    // Give back what surrogate pairs saved: the text sits last in its block.
    m_used -= static_cast<size_t>(units - written);
    return at;
}

void CWideTextPool::Clear()
{
    m_current = 0;
    m_used = 0;
}
