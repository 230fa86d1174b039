/*
 * Turns named values and server names into a little-endian byte stream and back. Writing can take
 * two passes: with a null buffer the same walk yields the size, and a second call then fills a
 * buffer of that size. WriteRecords puts the server list, built by WriteServerList, into a last
 * record of its own, and ReadRecords hands the data of such a record to ReadServerList. No state
 * is kept between calls.
 */
#include "console/snapinstreamcodec.h"

#include <QtEndian>
#include <cstring>

namespace {
constexpr wchar_t kServersRecord[] = L"Servers";
// The data follows the 4-byte size, the 4-byte type and the name field: 4 + 4 + 200 * 2 = 408. The
// header size of 410 also counts the two zero bytes after the data.
constexpr UINT kDataOffset = 408;
}

void CSnapinStreamCodec::PutUtf16(BYTE* p, const QString& text)
{
    // No terminator is written; the caller provides it and the room for 2 * size bytes.
    for (int i = 0; i < text.size(); ++i) qToLittleEndian<quint16>(text.at(i).unicode(), p + 2 * i);
}

// Length in units of a zero-terminated UTF-16LE text within maxUnits; -1 when no terminator.
int CSnapinStreamCodec::Utf16Length(const BYTE* p, int maxUnits)
{
    for (int i = 0; i < maxUnits; ++i)
        if (qFromLittleEndian<quint16>(p + 2 * i) == 0) return i;
    return -1;
}

QString CSnapinStreamCodec::GetUtf16(const BYTE* p, int units)
{
    QString s(units, Qt::Uninitialized);
    // A record with an odd data length puts the next one at an odd offset, so units are read from
    // bytes, not through a 16-bit pointer.
    for (int i = 0; i < units; ++i) s[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return s;
}

UINT CSnapinStreamCodec::WriteServerList(const QStringList& names, BYTE* buffer, UINT capacity)
{
    const UINT capacityUnits = capacity / 2;
    UINT units = 0;
    for (const QString& name : names) {
        // A name takes its length plus a zero: "A" and "BC" need 2 + 3 units, and the list's end
        // makes it 6 units, 12 bytes.
        const UINT need = static_cast<UINT>(name.size()) + 1;
        // The extra unit reserves the list's final zero. A name that does not fit is left out
        // whole, and a shorter one after it may still go in.
        if (buffer && units + need + 1 > capacityUnits) continue;
        if (buffer) {
            PutUtf16(buffer + 2 * units, name);
            qToLittleEndian<quint16>(0, buffer + 2 * (units + need - 1));
        }
        units += need;
    }
    // An empty list is two zero characters: the empty first name and the list's end.
    const UINT ends = units ? 1 : 2;
    for (UINT i = 0; buffer && i < ends && units + i + 1 <= capacityUnits; ++i)
        qToLittleEndian<quint16>(0, buffer + 2 * (units + i));
    return (units + ends) * 2;
}

UINT CSnapinStreamCodec::WriteRecords(const std::list<SnapinNamedValue>& values, const QStringList& servers,
                                      BYTE* buffer, UINT capacity)
{
    UINT total = 0;
    auto putRecord = [&](int type, const QString& name, const BYTE* data, UINT length) {
        BYTE* r = buffer + total;
        // Clearing first supplies the name's terminator, the unused rest of its field and the two
        // zeros after the data.
        std::memset(r, 0, kRecordHeader + length);
        qToLittleEndian<quint32>(kRecordHeader + length, r);
        qToLittleEndian<quint32>(static_cast<quint32>(type), r + 4);
        // At most 199 units, so a zero stays in the field; ReadRecords skips a record whose name
        // has none.
        PutUtf16(r + 8, name.left(kNameField - 1));
        if (length) std::memcpy(r + kDataOffset, data, length);
    };
    for (const SnapinNamedValue& v : values) {
        const UINT size = kRecordHeader + static_cast<UINT>(v.data.size());
        // A value of 4 bytes takes 414. One that does not fit is left out, and the smaller ones
        // after it are still tried.
        if (buffer && total + size > capacity) continue;
        if (buffer)
            putRecord(v.type, v.name.q(), reinterpret_cast<const BYTE*>(v.data.constData()),
                      static_cast<UINT>(v.data.size()));
        total += size;
    }
    const UINT listBytes = WriteServerList(servers, nullptr, 0);
    const UINT size = kRecordHeader + listBytes;
    if (!buffer) return total + size;
    if (total + size <= capacity) {
        QByteArray list(static_cast<qsizetype>(listBytes), '\0');
        WriteServerList(servers, reinterpret_cast<BYTE*>(list.data()), listBytes);
        putRecord(kValueServerList, QString::fromWCharArray(kServersRecord),
                  reinterpret_cast<const BYTE*>(list.constData()), listBytes);
        total += size;
    }
    return total;
}

QStringList CSnapinStreamCodec::ReadServerList(const BYTE* data, UINT bytes, int maxNameLength)
{
    QStringList names;
    if (!data) return names;
    // An odd last byte forms no unit and is ignored.
    int unitsLeft = static_cast<int>(bytes / 2);
    const BYTE* p = data;
    while (unitsLeft > 0) {
        const int length = Utf16Length(p, unitsLeft);
        if (length <= 0) break; // the final empty name, or a name cut off by the end
        if (length <= maxNameLength) names.append(GetUtf16(p, length));
        p += 2 * (length + 1);
        unitsLeft -= length + 1;
    }
    return names;
}

UINT CSnapinStreamCodec::ReadRecords(const BYTE* data, UINT bytes, int maxNameLength,
                                     std::list<SnapinNamedValue>* values, QStringList* servers)
{
    const BYTE* p = data;
    UINT left = data ? bytes : 0;
    // Every record of at least the header size is read; a zero-length value ends nothing.
    while (left >= kRecordHeader) {
        const UINT size = qFromLittleEndian<quint32>(p);
        // A size below the header would wrap dataLength around, and a size of 0 would keep the
        // loop on the same record; a size above what is left would read past the end.
        if (size < kRecordHeader || size > left) break;
        const int type = static_cast<int>(qFromLittleEndian<quint32>(p + 4));
        const int nameLength = Utf16Length(p + 8, kNameField);
        const UINT dataLength = size - kRecordHeader;
        if (nameLength >= 0) { // a name without its terminator is no record of ours: skipped
            const QString name = GetUtf16(p + 8, nameLength);
            // The name alone decides; the stored type is not compared.
            if (name == QString::fromWCharArray(kServersRecord)) {
                servers->append(ReadServerList(p + kDataOffset, dataLength, maxNameLength));
            } else {
                SnapinNamedValue v;
                v.type = type;
                v.name = CString(name);
                v.data = QByteArray(reinterpret_cast<const char*>(p + kDataOffset), static_cast<qsizetype>(dataLength));
                values->push_front(std::move(v));
            }
        }
        p += size;
        left -= size;
    }
    return data ? bytes - left : 0;
}
