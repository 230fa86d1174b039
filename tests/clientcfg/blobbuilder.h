#pragma once
// Builds little-endian test records value by value.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

struct BlobBuilder {
    QByteArray bytes;
    BlobBuilder& i(int v)
    {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        bytes.append(b, 4);
        return *this;
    }
    BlobBuilder& t(const QString& s)
    {
        for (QChar c : s) {
            char b[2];
            qToLittleEndian<quint16>(c.unicode(), b);
            bytes.append(b, 2);
        }
        bytes.append("\0\0", 2);
        return *this;
    }
    BlobBuilder& raw(const QByteArray& b)
    {
        bytes.append(b);
        return *this;
    }
    // One tagged item.
    BlobBuilder& item(int tag, const QByteArray& value) { return i(tag).i(static_cast<int>(value.size())).raw(value); }
};

inline int intAt(const QByteArray& b, qsizetype offset)
{
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

// Offsets of the items of a version 8 record, in order (tag, offset of the item header).
inline QList<QPair<int, qsizetype>> itemOffsets(const QByteArray& blob)
{
    QList<QPair<int, qsizetype>> out;
    qsizetype pos = 16;
    while (pos + 8 <= blob.size()) {
        out.append({intAt(blob, pos), pos});
        pos += 8 + intAt(blob, pos + 4);
    }
    return out;
}

// A version 8 record of the given items.
inline QByteArray version8(const QList<QPair<int, QByteArray>>& items, int header = 0)
{
    BlobBuilder body;
    for (const auto& [tag, value] : items) body.item(tag, value);
    BlobBuilder b;
    b.i(8).i(16 + static_cast<int>(body.bytes.size())).i(header).i(static_cast<int>(items.size())).raw(body.bytes);
    return b.bytes;
}
