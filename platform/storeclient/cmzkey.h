#pragma once
// A primary key as the collections index it: whole-number parts as numbers (no text is built for
// the usual keys of one or two IDs), other parts as text.
#include <QHash>
#include <QString>
#include "platform/storeclient/cmzvalue.h"

namespace ZConfigStore {

struct CMZKey {
    qint64 first = 0;
    qint64 second = 0;
    QString rest;      // parts that are not whole numbers, and any after the second
    quint32 nulls = 0; // bit i: part i is null

    void AddPart(int part, CMZFieldType type, const CMZValue& value)
    {
        if (value.IsNull()) {
            nulls |= 1u << part;
        } else if (part < 2 && type != CMZFieldType::Double && type != CMZFieldType::Text && type != CMZFieldType::Bytes
                   && type != CMZFieldType::Guid && !CMZIsConfidential(type)) {
            (part == 0 ? first : second) = value.Int();
        } else {
            rest += value.Text();
            rest += QChar(0x1f);
        }
    }
    friend bool operator==(const CMZKey& a, const CMZKey& b)
    {
        return a.first == b.first && a.second == b.second && a.nulls == b.nulls && a.rest == b.rest;
    }
    friend size_t qHash(const CMZKey& k, size_t seed = 0) { return qHashMulti(seed, k.first, k.second, k.nulls, k.rest); }
};

} // namespace ZConfigStore
