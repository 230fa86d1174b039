#pragma once
// Writes many rows of one table inside the caller's transaction, for operations that change
// thousands of rows at once (a phonebook import). The table's change right is checked once; on
// SQLite each statement is prepared once and run per row, on PostgreSQL one statement carries a
// batch of rows. Columns come from the table's description only; every value is bound. Each row
// written or deleted leaves the change log entry the mapper would leave for it, in the same
// transaction, written in bulk too.
#include <functional>
#include <memory>
#include <utility>
#include <QHash>
#include <vector>
#include <QVariantList>
#include "platform/storeclient/cmztabledef.h"

namespace ZConfigStore {

class CMSession;
class CMPgArrayStatement;

class CMZBulkWriter {
public:
    // fields: the columns written, as field indexes of the description (not the key); numbers,
    // flags, texts and times (no bytes or secrets).
    CMZBulkWriter(std::shared_ptr<CMSession> session, const CMZTableDef& def, std::vector<int> fields);

    // Each row holds the values of the fields in order; answers the store-assigned keys in row order.
    std::vector<int> Insert(const std::vector<QVariantList>& rows);
    // Each row holds the key, then the values of the fields. CMUserDbException (CMErrNotFound)
    // when a key names no row.
    void Update(const std::vector<QVariantList>& rows);
    // The same compared with the writer's read: asRead[i] holds row i's columns as the writer read
    // them, in the description's field order (empty: not read); each written field is compared. A
    // read row that another connection changed or deleted since is left as it is; their keys are
    // answered, in row order.
    std::vector<int> UpdateAsRead(const std::vector<QVariantList>& rows, const std::vector<QVariantList>& asRead);
    // CMUserDbException (CMErrNotFound) when the key names no row. With the writer's read of the
    // row's fields, compared like an edit: refused, naming the field, when another connection
    // changed one since (CMZSqlMapper::DeleteAsRead).
    void Delete(int key, const QVariantList& asRead = {});
    void DeleteAll();

private:
    QVariant Bound(int field, const QVariant& value) const;
    void WriteUpdates(const std::vector<QVariantList>& rows);
    // Change log: a row's columns by field (its values from offset on, the key given apart).
    std::function<QVariant(int)> RowColumns(const QVariantList& row, int offset, const QVariant& key) const;
    // The fields a row's change log entry names (the written ones and the key, in table order), and
    // a row's values as bound by field.
    std::vector<int> LoggedFields() const;
    std::vector<QVariant> ByField(const QVariantList& bound, const QVariant& key) const;
    void LogInserts(const std::vector<QVariantList>& bound, const std::vector<int>& keys) const;
    // Rows deleted: each key with the written fields' stored values.
    void LogRemovals(const std::vector<std::pair<int, QVariantList>>& removed) const;
    // The written fields' stored values by key.
    QHash<int, QVariantList> StoredValues(const std::vector<int>& keys, bool forUpdate = false) const;
    // One column of rows[start, end) as the statement's next array, each value bound for the field
    // (bound: the values are bound already).
    void AddColumn(CMPgArrayStatement& statement, const std::vector<QVariantList>& rows, size_t start, size_t end, int column,
                   int field, bool bound) const;
    QString KeyColumn() const;
    [[noreturn]] void ThrowNotFound() const;

    std::shared_ptr<CMSession> m_session;
    const CMZTableDef& m_def;
    std::vector<int> m_fields;
};

} // namespace ZConfigStore
