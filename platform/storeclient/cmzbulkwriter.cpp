/*
 * Writes many rows of one table for the fields chosen at construction, and adds the matching
 * change log entries. The constructor checks the connection, the field types and the write role;
 * the public writes then insist on an open transaction. Insert rows hold just the chosen fields in
 * their order, while update rows carry the key at index 0 and the fields from index 1. SQLite runs
 * one prepared statement per row, PostgreSQL takes batches of rows as arrays. Updates and single
 * deletions read the stored values first, because the log needs what the write replaces.
 */
#include "platform/storeclient/cmzbulkwriter.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmpgarraystatement.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmstorerecords.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmzchangelog.h"
#include <algorithm>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace ZConfigStore {
namespace {

// Rows per PostgreSQL statement: large enough that the statements cost little, small enough that
// the server keeps a batch in its working memory rather than in a temporary file.
constexpr size_t PostgresBatchRows = 10000;
// Keys per look-up of the values an update or delete replaces.
constexpr int StoredValuesBatch = 500;

// This only checks; opening the transaction is the caller's part. Rows and log entries are written
// by separate statements, so without a common transaction a failure between them could keep one
// and lose the other.
void RequireTransaction(const CMSession& s)
{
    if (s.TransactionDepth() == 0)
        throw CMException(QStringLiteral("InvalidOperationException"),
                          QStringLiteral("Bulk writes run inside a transaction scope."));
}

// Marks(3, "?") gives "?, ?, ?", and a count of 0 gives an empty string.
QString Marks(int count, const QString& mark)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << mark;
    return marks.join(QStringLiteral(", "));
}

} // namespace

// The order of the fields passed here fixes the order of the values in the rows given to the write
// methods.
CMZBulkWriter::CMZBulkWriter(std::shared_ptr<CMSession> session, const CMZTableDef& def, std::vector<int> fields)
    : m_session(std::move(session)), m_def(def), m_fields(std::move(fields))
{
    // This comes first because the role check at the end goes through the session pointer.
    if (!m_session || !m_session->IsOpen())
        throw CMException(QStringLiteral("ObjectDisposedException"), QStringLiteral("The connection to the store is closed."));
    if (m_def.writeRole < 0)
        throw CMException(QStringLiteral("NotSupportedException"),
                          QStringLiteral("%1 cannot be written here.").arg(QLatin1String(m_def.typeName)));
    for (int f : m_fields) {
        // at() throws for an index outside the definition, a negative one included; the later
        // methods index the fields without a check and rely on this.
        const CMZFieldType type = m_def.fields.at(static_cast<size_t>(f)).type;
        if (type == CMZFieldType::Bytes || CMZIsConfidential(type))
            throw CMException(QStringLiteral("NotSupportedException"),
                              QStringLiteral("%1 writes no bytes or secrets in bulk.").arg(QLatin1String(m_def.typeName)));
    }
    m_session->RequireRole(m_def.writeRole);
}

// Adds one column of the rows from start up to, but not including, end as an array parameter. The
// column is the value's position in the row, the field its index in the definition; they differ,
// as an update's key sits in column 0. Pass bound as true when the values have been through
// Bound() already, so that they are not converted a second time.
void CMZBulkWriter::AddColumn(CMPgArrayStatement& statement, const std::vector<QVariantList>& rows, size_t start, size_t end,
                              int column, int field, bool bound) const
{
    // Types without a case below travel as text.
    CMPgArrayStatement::Type type = CMPgArrayStatement::Type::Text;
    switch (m_def.fields[static_cast<size_t>(field)].type) {
    case CMZFieldType::Int:
    case CMZFieldType::Bool: type = CMPgArrayStatement::Type::Integer; break;
    case CMZFieldType::Int64:
    case CMZFieldType::DateTime: type = CMPgArrayStatement::Type::BigInt; break;
    case CMZFieldType::Double: type = CMPgArrayStatement::Type::Double; break;
    default: break;
    }
    statement.AddArray(type, static_cast<qsizetype>(end - start), [&](qsizetype r) {
        const QVariant value = rows[start + static_cast<size_t>(r)].value(column);
        return bound ? value : Bound(field, value);
    });
}

// The text check sees the value as the caller gave it, before the conversion to the column's form.
QVariant CMZBulkWriter::Bound(int field, const QVariant& value) const
{
    m_def.CheckText(field, value);
    return CMZSqlMapper::ToColumn(m_def.fields[static_cast<size_t>(field)].type, value);
}

// Takes the first primary key field alone, and keys are handled as int throughout, so the table
// needs a single integer key.
QString CMZBulkWriter::KeyColumn() const
{
    return CMZSqlMapper::Quote(m_def.fields[static_cast<size_t>(m_def.primaryKey.front())].name);
}

// Returns the new keys so that keys[r] belongs to rows[r]. A row with too few values is not
// refused here: value() yields an invalid QVariant for each one missing.
std::vector<int> CMZBulkWriter::Insert(const std::vector<QVariantList>& rows)
{
    RequireTransaction(*m_session);
    QStringList columns;
    for (int f : m_fields)
        columns << CMZSqlMapper::Quote(m_def.fields[static_cast<size_t>(f)].name);
    const QString table = CMZSqlMapper::Quote(m_def.table);
    const int width = static_cast<int>(m_fields.size());
    // Each value in its column's form once, for the rows and their change log entries. On
    // PostgreSQL a batch is bound while the server writes the one before.
    std::vector<QVariantList> bound;
    bound.reserve(rows.size());
    const auto bindUpTo = [&](size_t end) {
        // Starting at bound.size() converts each row once over repeated calls: after
        // bindUpTo(10000), bindUpTo(20000) begins with row 10000.
        for (size_t r = bound.size(); r < end; ++r) {
            const QVariantList& row = rows[r];
            QVariantList b;
            b.reserve(width);
            for (int i = 0; i < width; ++i)
                b << Bound(m_fields[static_cast<size_t>(i)], row.value(i));
            bound.push_back(std::move(b));
        }
    };
    std::vector<int> keys;
    keys.reserve(rows.size());
    QSqlQuery q(m_session->Db());
    q.setForwardOnly(true);

    if (m_session->Dialect() == CMStoreSchema::SQLite) {
        bindUpTo(rows.size());
        if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), Marks(width, QStringLiteral("?")))))
            m_session->ThrowDbError(q.lastError());
        for (const QVariantList& row : bound) {
            for (int i = 0; i < width; ++i)
                q.bindValue(i, row[i]);
            if (!q.exec())
                m_session->ThrowDbError(q.lastError());
            // The key has to be read before the next exec(), which replaces it.
            keys.push_back(q.lastInsertId().toInt());
        }
        LogInserts(bound, keys);
        return keys;
    }

    // PostgreSQL: each column of a batch travels as one array value, so a statement of thousands
    // of rows has a handful of parameters. The rows go in in their order, so the keys the store
    // assigns rise with it; sorting what RETURNING gives back restores the row order.
    QStringList arrays, valueColumns;
    for (int i = 0; i < width; ++i) {
        arrays << QStringLiteral("$%1").arg(i + 1);
        valueColumns << QStringLiteral("c%1").arg(i);
    }
    // For two fields A and B and the key ID this reads INSERT INTO "t" ("A", "B") SELECT c0, c1
    // FROM unnest($1, $2) WITH ORDINALITY AS v (c0, c1, ord) ORDER BY ord RETURNING "ID".
    CMPgArrayStatement statement(*m_session, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM unnest(%4) WITH ORDINALITY AS v (%3, ord) "
                                                           "ORDER BY ord RETURNING %5")
                                                 .arg(table, columns.join(QStringLiteral(", ")), valueColumns.join(QStringLiteral(", ")),
                                                      arrays.join(QStringLiteral(", ")), KeyColumn()));
    // A batch is made ready while the server writes the one before.
    const auto confirm = [&](size_t count) {
        std::vector<int> batch = statement.Wait();
        // A missing key would shift the ones after it onto the wrong rows, in the result and in
        // the log.
        if (batch.size() != count)
            throw CMUserDbException(CMErrInternal, QStringLiteral("The store did not confirm every new row."));
        // Each batch is sorted by itself and appended in sending order, so returned keys 12, 10,
        // 11 become 10, 11, 12 for its three rows.
        std::sort(batch.begin(), batch.end());
        keys.insert(keys.end(), batch.begin(), batch.end());
    };
    size_t sent = 0;
    // 25000 rows go out as 0 to 9999, 10000 to 19999 and 20000 to 24999.
    for (size_t start = 0; start < rows.size(); start += PostgresBatchRows) {
        const size_t end = std::min(rows.size(), start + PostgresBatchRows);
        bindUpTo(end);
        for (int i = 0; i < width; ++i)
            AddColumn(statement, bound, start, end, i, m_fields[static_cast<size_t>(i)], true);
        // At this point sent still holds the size of the batch in progress, not of the one just
        // prepared, so it has to be updated after Send().
        if (statement.Running())
            confirm(sent);
        statement.Send();
        sent = end - start;
    }
    // The loop confirms a batch only when the next one is ready, so the last is still open here;
    // with no rows nothing was sent.
    if (statement.Running())
        confirm(sent);
    LogInserts(bound, keys);
    return keys;
}

// Returns a look-up from field index to the row's value in column form. It keeps a reference to
// the row and the this pointer, so it must not outlive either. The offset skips leading values
// that are not fields, such as the key in an update row.
std::function<QVariant(int)> CMZBulkWriter::RowColumns(const QVariantList& row, int offset, const QVariant& key) const
{
    const int keyField = m_def.primaryKey.front();
    return [this, &row, offset, key, keyField](int field) {
        if (field == keyField)
            return key;
        // With m_fields {1, 4} and offset 1, field 4 is found at position 1 and read from
        // row.value(2). A field that is not written gives an invalid QVariant.
        const auto at = std::find(m_fields.begin(), m_fields.end(), field) - m_fields.begin();
        return at < static_cast<qsizetype>(m_fields.size()) ? Bound(field, row.value(static_cast<int>(at) + offset)) : QVariant();
    };
}

std::vector<int> CMZBulkWriter::LoggedFields() const
{
    std::vector<int> fields = m_fields;
    fields.push_back(m_def.primaryKey.front());
    // Sorting by index puts the key and the written fields in the definition's order, whatever
    // order the caller chose.
    std::sort(fields.begin(), fields.end());
    return fields;
}

// Spreads a row over all fields of the definition, since the log texts look values up by field
// index. With five fields, key field 0 and m_fields {1, 4}, the result is key, first value,
// invalid, invalid, second value.
std::vector<QVariant> CMZBulkWriter::ByField(const QVariantList& bound, const QVariant& key) const
{
    std::vector<QVariant> row(m_def.fields.size());
    row[static_cast<size_t>(m_def.primaryKey.front())] = key;
    for (size_t i = 0; i < m_fields.size(); ++i)
        row[static_cast<size_t>(m_fields[i])] = bound.value(static_cast<int>(i));
    return row;
}

void CMZBulkWriter::LogInserts(const std::vector<QVariantList>& bound, const std::vector<int>& keys) const
{
    // As the mapper logs a row it adds: every field that holds a value, the key among them. The
    // texts are made batch by batch, while the store writes the batch before.
    const int kind = CMZChangeLog::KindOfTable(m_def.table);
    const CMZChangeLog::RowTexts texts(m_def);
    const std::vector<int> fields = LoggedFields();
    CMZChangeLog::AppendBulk(*m_session, bound.size(), [&](size_t r) {
        const std::vector<QVariant> row = ByField(bound[r], r < keys.size() ? QVariant(keys[r]) : QVariant());
        // The text before is empty because the row did not exist; LogRemovals fills that side and
        // leaves the text after empty.
        return CMZChangeLog::Entry{kind, texts.Item(row.data()), QString(), texts.Lines(fields, row.data(), true)};
    });
}

void CMZBulkWriter::LogRemovals(const std::vector<std::pair<int, QVariantList>>& removed) const
{
    // As the mapper logs a row it deletes: every field, the key among them.
    const int kind = CMZChangeLog::KindOfTable(m_def.table);
    const CMZChangeLog::RowTexts texts(m_def);
    const std::vector<int> fields = LoggedFields();
    std::vector<CMZChangeLog::Entry> log;
    log.reserve(removed.size());
    for (const auto& [key, values] : removed) {
        QVariantList bound;
        // These values come straight from the store, so they take the same conversion as new ones
        // before the texts are made.
        for (size_t i = 0; i < m_fields.size(); ++i)
            bound << Bound(m_fields[i], values.value(static_cast<int>(i)));
        const std::vector<QVariant> row = ByField(bound, key);
        log.push_back({kind, texts.Item(row.data()), texts.Lines(fields, row.data(), false), QString()});
    }
    CMZChangeLog::AppendBulk(*m_session, log);
}

// Maps each key found to its values in the order of m_fields. A key without a row is simply
// absent, and the callers decide what that means.
QHash<int, QVariantList> CMZBulkWriter::StoredValues(const std::vector<int>& keys, bool forUpdate) const
{
    // The lock lasts until the transaction ends. SQLite has no FOR UPDATE clause, so none is added
    // there.
    const QString lock = forUpdate && m_session->Dialect() == CMStoreSchema::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    QStringList columns{KeyColumn()};
    for (int f : m_fields)
        columns << CMZSqlMapper::Quote(m_def.fields[static_cast<size_t>(f)].name);
    QHash<int, QVariantList> out;
    // 1200 keys take three queries, of 500, 500 and 200, which bounds the number of parameters in
    // each.
    for (size_t start = 0; start < keys.size(); start += StoredValuesBatch) {
        const size_t end = std::min(keys.size(), start + StoredValuesBatch);
        QVariantList binds;
        for (size_t i = start; i < end; ++i)
            binds << keys[i];
        QSqlQuery q = m_session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)%5")
                                          .arg(columns.join(QStringLiteral(", ")), CMZSqlMapper::Quote(m_def.table), KeyColumn(),
                                               Marks(static_cast<int>(end - start), QStringLiteral("?")), lock),
                                      binds);
        while (q.next()) {
            QVariantList row;
            // Column 0 is the key, so field i is read from column i + 1.
            for (int i = 0; i < static_cast<int>(m_fields.size()); ++i)
                row << q.value(i + 1);
            out.insert(q.value(0).toInt(), row);
        }
    }
    return out;
}

void CMZBulkWriter::Update(const std::vector<QVariantList>& rows)
{
    RequireTransaction(*m_session);
    // The values the rows hold now, for the change log; a key updated twice shows its first ones.
    std::vector<int> keys;
    keys.reserve(rows.size());
    for (const QVariantList& row : rows)
        keys.push_back(row.value(0).toInt());
    // This has to run before WriteUpdates, after which the old values can no longer be read.
    const QHash<int, QVariantList> stored = StoredValues(keys);
    WriteUpdates(rows);
    const int kind = CMZChangeLog::KindOfTable(m_def.table);
    std::vector<CMZChangeLog::Entry> log;
    log.reserve(rows.size());
    const QVariantList none;
    for (const QVariantList& row : rows) {
        const QVariant key = row.value(0);
        const auto it = stored.constFind(key.toInt());
        const QVariantList& was = it == stored.constEnd() ? none : *it;
        const auto oldColumn = [&](int field) {
            const auto at = std::find(m_fields.begin(), m_fields.end(), field) - m_fields.begin();
            // The key is not found among the written fields unless it was chosen, so its position
            // lies past the end and value() returns an invalid QVariant; so does any look-up in
            // the empty list.
            return was.value(static_cast<int>(at));
        };
        CMZChangeLog::Entry e{kind, QString(), QString(), QString()};
        CMZChangeLog::DescribeChange(m_def, m_fields, oldColumn, RowColumns(row, 1, key), &e.before, &e.after);
        // A row whose values came out the same has been written, but leaves no log entry.
        if (e.before.isEmpty() && e.after.isEmpty())
            continue;
        e.item = CMZChangeLog::ItemName(m_def, RowColumns(row, 1, key));
        log.push_back(std::move(e));
    }
    CMZChangeLog::AppendBulk(*m_session, log);
}

// Updates the rows that still hold what the caller read and returns the keys of the others, which
// stay unwritten. A row with no reading, because asRead is shorter or its entry is empty, is
// written without comparison.
std::vector<int> CMZBulkWriter::UpdateAsRead(const std::vector<QVariantList>& rows, const std::vector<QVariantList>& asRead)
{
    RequireTransaction(*m_session);
    std::vector<int> keys;
    for (size_t r = 0; r < rows.size() && r < asRead.size(); ++r)
        if (!asRead[r].isEmpty())
            keys.push_back(rows[r].value(0).toInt());
    // Held until the write, so that what the read is compared with stays so.
    const QHash<int, QVariantList> stored = StoredValues(keys, true);
    std::vector<QVariantList> written;
    std::vector<int> leftAlone;
    written.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const QVariantList* read = r < asRead.size() && !asRead[r].isEmpty() ? &asRead[r] : nullptr;
        bool changed = false;
        if (read) {
            const auto it = stored.constFind(rows[r].value(0).toInt());
            // A row deleted since the reading counts as changed, so its key is returned instead of
            // the update failing.
            changed = it == stored.constEnd();
            for (size_t i = 0; !changed && i < m_fields.size(); ++i) {
                const CMZFieldType type = m_def.fields[static_cast<size_t>(m_fields[i])].type;
                // The two sides are indexed differently: stored values by position in m_fields,
                // the caller's reading by field index in the definition. Both pass through
                // FromColumn so that they are compared in the same form.
                changed = !CMZSqlMapper::ReadAlike(type, CMZValue::FromColumn(type, it->value(static_cast<int>(i))),
                                                   CMZValue::FromColumn(type, read->value(m_fields[i])));
            }
        }
        if (changed)
            leftAlone.push_back(rows[r].value(0).toInt());
        else
            written.push_back(rows[r]);
    }
    // Update does the writing and the logging; a row without a reading that no longer exists makes
    // it throw.
    Update(written);
    return leftAlone;
}

// Writes without logging, which is left to Update. A key that has no row ends the run with an
// exception; rows written before it stay written until the caller rolls the transaction back.
void CMZBulkWriter::WriteUpdates(const std::vector<QVariantList>& rows)
{
    const QString table = CMZSqlMapper::Quote(m_def.table);
    const int width = static_cast<int>(m_fields.size());
    const int keyField = m_def.primaryKey.front();
    QSqlQuery q(m_session->Db());
    q.setForwardOnly(true);

    if (m_session->Dialect() == CMStoreSchema::SQLite) {
        QStringList sets;
        for (int f : m_fields)
            sets << CMZSqlMapper::Quote(m_def.fields[static_cast<size_t>(f)].name) + QStringLiteral(" = ?");
        // The record's version in the same statement, not in a second one of its trigger.
        if (m_session->HasRecordVersion(m_def.table))
            sets << QStringLiteral("%1 = %1 + 1").arg(CMZSqlMapper::Quote(CMStoreRecords::VersionColumn));
        if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), KeyColumn())))
            m_session->ThrowDbError(q.lastError());
        for (const QVariantList& row : rows) {
            for (int i = 0; i < width; ++i)
                q.bindValue(i, Bound(m_fields[static_cast<size_t>(i)], row.value(i + 1)));
            // The version term has no placeholder, so the key's mark follows directly after those
            // of the fields, at index width.
            q.bindValue(width, Bound(keyField, row.value(0)));
            if (!q.exec())
                m_session->ThrowDbError(q.lastError());
            if (q.numRowsAffected() == 0)
                ThrowNotFound();
        }
        return;
    }

    // One statement changes a row once, so of several updates of one key only the last is sent,
    // which is what running them in order would leave.
    QHash<int, size_t> last;
    // For the keys 7, 9, 7 the map ends as 7 to row 2 and 9 to row 1, so rows 1 and 2 are sent and
    // row 0 is dropped.
    for (size_t r = 0; r < rows.size(); ++r)
        last.insert(rows[r].value(0).toInt(), r);
    std::vector<const QVariantList*> pending;
    pending.reserve(static_cast<size_t>(last.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        if (last.value(rows[r].value(0).toInt()) == r)
            pending.push_back(&rows[r]);

    QStringList arrays{QStringLiteral("$1")};
    QStringList sets, valueColumns{QStringLiteral("k")};
    for (int i = 0; i < width; ++i) {
        const int f = m_fields[static_cast<size_t>(i)];
        arrays << QStringLiteral("$%1").arg(i + 2);
        valueColumns << QStringLiteral("c%1").arg(i);
        sets << QStringLiteral("%1 = v.c%2").arg(CMZSqlMapper::Quote(m_def.fields[static_cast<size_t>(f)].name)).arg(i);
    }
    // For two fields A and B and the key ID this reads UPDATE "t" AS t SET "A" = v.c0, "B" = v.c1
    // FROM unnest($1, $2, $3) AS v (k, c0, c1) WHERE t."ID" = v.k.
    CMPgArrayStatement statement(*m_session, QStringLiteral("UPDATE %1 AS t SET %2 FROM unnest(%3) AS v (%4) WHERE t.%5 = v.k")
                                                 .arg(table, sets.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                                                      valueColumns.join(QStringLiteral(", ")), KeyColumn()));
    std::vector<QVariantList> batch;
    for (size_t start = 0; start < pending.size(); start += PostgresBatchRows) {
        const size_t end = std::min(pending.size(), start + PostgresBatchRows);
        batch.clear();
        for (size_t r = start; r < end; ++r)
            batch.push_back(*pending[r]);
        // The arrays are added in parameter order: the key first as $1, then field i as $(i + 2)
        // from column i + 1.
        AddColumn(statement, batch, 0, batch.size(), 0, keyField, false);
        for (int i = 0; i < width; ++i)
            AddColumn(statement, batch, 0, batch.size(), i + 1, m_fields[static_cast<size_t>(i)], false);
        statement.Exec();
        // This count works because the keys in a batch are distinct: fewer changed rows than sent
        // means that some key has no row.
        if (statement.RowsAffected() < static_cast<int>(end - start))
            ThrowNotFound();
    }
}

void CMZBulkWriter::ThrowNotFound() const
{
    throw CMZSqlMapper::RecordGone();
}

// With a reading in asRead the deletion goes through DeleteAsRead, which is given those values; an
// empty list deletes by key alone and throws if no row was there.
void CMZBulkWriter::Delete(int key, const QVariantList& asRead)
{
    RequireTransaction(*m_session);
    // The values are fetched first, since the log entry below needs them once the row is gone.
    const QVariantList was = StoredValues({key}).value(key);
    if (!asRead.isEmpty())
        CMZSqlMapper::DeleteAsRead(m_session, m_def, key, m_fields, asRead);
    else if (m_session->Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(CMZSqlMapper::Quote(m_def.table), KeyColumn()), {key})
                 .numRowsAffected() == 0)
        ThrowNotFound();
    LogRemovals({{key, was}});
}

void CMZBulkWriter::DeleteAll()
{
    RequireTransaction(*m_session);
    // Each row's entry, as a deletion of that row alone leaves it, in the order of the keys.
    QStringList columns{KeyColumn()};
    for (int f : m_fields)
        columns << CMZSqlMapper::Quote(m_def.fields[static_cast<size_t>(f)].name);
    // RETURNING hands back the deleted values from the same statement, so what is logged is
    // exactly what was removed, with no separate read before it.
    QSqlQuery q = m_session->Exec(
        QStringLiteral("DELETE FROM %1 RETURNING %2").arg(CMZSqlMapper::Quote(m_def.table), columns.join(QStringLiteral(", "))));
    std::vector<std::pair<int, QVariantList>> removed;
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < static_cast<int>(m_fields.size()); ++i)
            values << q.value(i + 1);
        removed.emplace_back(q.value(0).toInt(), std::move(values));
    }
    // Ends the DELETE's result before the log entries are written on the same session.
    q.finish();
    // RETURNING promises no order, so the rows are sorted by key here.
    std::sort(removed.begin(), removed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    LogRemovals(removed);
}

} // namespace ZConfigStore
