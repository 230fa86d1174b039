#pragma once
// A record's row as a sheet or a list read it: the fields in the table's order (CMZEntry::Values)
// and the record's version then (CMStoreRecords). A write goes on from it (CMZEntry::ReadAs): the
// version decides whether another connection touched the record, or a row of it, since.
#include <QVariantList>
#include <QtGlobal>

namespace ZConfigStore {

struct CMZRowRead {
    QVariantList values;
    qint64 version = 0;   // 0: the row carries none

    bool isEmpty() const { return values.isEmpty(); }
    qsizetype size() const { return values.size(); }
    QVariant value(qsizetype i) const { return values.value(i); }
    const QVariant& at(qsizetype i) const { return values.at(i); }
    bool operator==(const CMZRowRead&) const = default;
};

} // namespace ZConfigStore
