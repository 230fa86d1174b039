/*
 * Implements IStream on a QByteArray, with m_data as the content and m_pos as the place where the
 * next Read or Write begins. Seek may put m_pos past the end: Read then finds nothing, and Write
 * grows the buffer to reach it. CreateMemoryStream and MemoryStreamBytes carry bytes in and out
 * without using that position.
 */
#include "platform/com/stream.h"

#include <algorithm>
#include <cstring>

HRESULT CMemoryStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (!buffer && size) return E_POINTER;
    // With 10 bytes, the position at 8 and size 4, n is 2 and the result S_FALSE. The max keeps
    // the count from going negative when the position is past the end.
    const qint64 available = std::max<qint64>(0, m_data.size() - m_pos);
    const ULONG n = static_cast<ULONG>(std::min<qint64>(available, size));
    if (n) std::memcpy(buffer, m_data.constData() + m_pos, n);
    m_pos += n;
    if (read) *read = n;
    return n == size ? S_OK : S_FALSE;
}

HRESULT CMemoryStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (!buffer && size) return E_POINTER;
    // The write is refused as a whole: neither data nor position changes.
    if (m_failWritesBeyond >= 0 && m_pos + size > m_failWritesBeyond) {
        if (written) *written = 0;
        return STG_E_WRITEFAULT;
    }
    if (m_pos + size > m_data.size()) m_data.resize(m_pos + size);
    if (size) std::memcpy(m_data.data() + m_pos, buffer, size);
    m_pos += size;
    if (written) *written = size;
    return S_OK;
}

HRESULT CMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    qint64 base = 0;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = m_pos; break;
    case STREAM_SEEK_END: base = m_data.size(); break;
    default: return E_INVALIDARG;
    }
    const qint64 target = base + move.QuadPart;
    if (target < 0) return E_INVALIDARG;
    m_pos = target;
    if (newPosition) newPosition->QuadPart = static_cast<ULONGLONG>(m_pos);
    return S_OK;
}

HRESULT CMemoryStream::SetSize(ULARGE_INTEGER size)
{
    // The position stays where it is, even when the new size is smaller.
    if (size.QuadPart > 0x7fffffffULL) return E_OUTOFMEMORY;
    m_data.resize(static_cast<qsizetype>(size.QuadPart));
    return S_OK;
}

HRESULT CMemoryStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat) return E_POINTER;
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(m_data.size());
    return S_OK;
}

IStream* CreateMemoryStream(const QByteArray& bytes)
{
    CComObject<CMemoryStream>* s = nullptr;
    if (FAILED(CComObject<CMemoryStream>::CreateInstance(&s))) return nullptr;
    s->m_data = bytes;
    s->AddRef();
    return s;
}

QByteArray MemoryStreamBytes(IStream* stream)
{
    if (!stream) return {};
    // Only our own streams are asked for their buffer; the type is known because we made it.
    auto* own = dynamic_cast<CMemoryStream*>(stream);
    return own ? own->m_data : QByteArray();
}
