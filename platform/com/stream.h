#pragma once
// IStream over a byte buffer: the console hands the snap-in its saved state through it.
#include "platform/com/comobject.h"
#include "platform/com/hglobal.h"

#include <QByteArray>

union LARGE_INTEGER {
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    ULONGLONG QuadPart;
};
struct STATSTG {
    ULARGE_INTEGER cbSize;
};
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_NONAME = 1;

struct ISequentialStream : IUnknown {
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
};
struct IStream : ISequentialStream {
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};
QUADREL_INTERFACE_IID(ISequentialStream, "0c733a30-2a1c-11ce-ade5-00aa0044773d")
QUADREL_INTERFACE_IID(IStream, "0000000c-0000-0000-c000-000000000046")
inline constexpr IID IID_IStream = QUUIDOF(IStream);

// A stream over its own buffer. Reads past the end return S_FALSE with what was there.
class CMemoryStream : public CComObjectRootEx<CComSingleThreadModel>, public IStream {
public:
    BEGIN_COM_MAP(CMemoryStream)
    COM_INTERFACE_ENTRY2(IUnknown, IStream)
    COM_INTERFACE_ENTRY(ISequentialStream)
    COM_INTERFACE_ENTRY(IStream)
    END_COM_MAP()

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

    QByteArray m_data;
    qint64 m_pos = 0;
    // Tests make writes fail from a given size on, as a full disk would.
    qint64 m_failWritesBeyond = -1;
};

// A new stream holding a copy of the bytes, positioned at the start; one reference.
IStream* CreateMemoryStream(const QByteArray& bytes = {});
// The bytes of a stream made by CreateMemoryStream (empty for another kind of stream).
QByteArray MemoryStreamBytes(IStream* stream);
