#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmstorerecords.h"

#include <QRegularExpression>
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmzheap.h"
#include "platform/storeclient/cmzinuse.h"
#include "platform/storeclient/cmztablecatalog.h"
#include "platform/storeclient/cmnumberrules.h"
#include "platform/storeclient/cmprofilerules.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmuserdbexception.h"
#include "platform/win/timeformat.h"
#include <cstring>
#include <iterator>
#include <utility>
#include <algorithm>
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <QTimeZone>
#include <QVarLengthArray>

namespace ZConfigStore {
namespace {

// The change log entries of one store run, appended together before it commits.
using ChangeLog = std::vector<CMZChangeLog::Entry>;

QString ColumnList(const CMSession& session, const CMZTableDef& def)
{
    QStringList cols;
    for (const CMZFieldDef& f : def.fields)
        cols << CMZSqlMapper::SelectColumn(session, f);
    return cols.join(QStringLiteral(", "));
}

QString KeyCondition(const CMZTableDef& def)
{
    QStringList parts;
    for (int f : def.primaryKey)
        parts << CMZSqlMapper::Quote(def.fields[static_cast<size_t>(f)].name) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

QVariantList KeyBinds(const CMZEntryData& e)
{
    QVariantList binds;
    for (int f : e.def->primaryKey)
        binds << e.Column(f);
    return binds;
}

QString OrderClause(const CMZTableDef& def, const CMOrderByList& order, const QString& prefix = QString())
{
    if (order.IsAny())
        return QString();
    QStringList parts;
    for (const CMOrderByList::Item& item : order.Items()) {
        const int f = def.FieldIndex(item.field);
        if (f < 0)
            throw CMException(QStringLiteral("ArgumentException"),
                              QStringLiteral("%1 has no field \"%2\" to order by.").arg(QLatin1String(def.typeName), item.field));
        const QString column = prefix + CMZSqlMapper::Quote(def.fields[static_cast<size_t>(f)].name);
        const QString direction = item.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        // Texts in the same order on every database: without regard to case first.
        if (def.fields[static_cast<size_t>(f)].type == CMZFieldType::Text)
            parts << QStringLiteral("LOWER(%1)").arg(column) + direction;
        parts << column + direction;
    }
    // The key last, so that equal values keep one stable order.
    for (int f : def.primaryKey)
        parts << prefix + CMZSqlMapper::Quote(def.fields[static_cast<size_t>(f)].name);
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// columns: the fields the query's columns hold, in order (empty: every field in order).
// What a read adds to its columns for the record's version: the column of a table that carries one,
// the listed table's for a view that lists it; empty for none.
QString VersionSelect(CMSession& session, const CMZTableDef& def)
{
    const QString column = CMZSqlMapper::Quote(CMStoreRecords::VersionColumn);
    if (session.HasRecordVersion(def.table))
        return column;
    if (!def.base || def.primaryKey.size() != 1)
        return {};
    const CMZTableDef& base = def.base();
    if (base.primaryKey.size() != 1 || !session.HasRecordVersion(base.table))
        return {};
    const QString key = CMZSqlMapper::Quote(base.fields[static_cast<size_t>(base.primaryKey[0])].name);
    const QString listed = CMZSqlMapper::Quote(def.fields[static_cast<size_t>(def.primaryKey[0])].name);
    return QStringLiteral("(SELECT %1 FROM %2 AS \"rv\" WHERE \"rv\".%3 = %4.%5)")
        .arg(column, CMZSqlMapper::Quote(base.table), key, CMZSqlMapper::Quote(def.table), listed);
}

std::shared_ptr<CMZEntryData> ReadRow(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QSqlQuery& q,
                                      const std::vector<int>& columns = {}, bool withVersion = false)
{
    auto e = std::make_shared<CMZEntryData>(def, session);
    // Only the values the row has; its texts go into one allocation.
    QVarLengthArray<CMZValue, 64> values;
    QVarLengthArray<quint16, 64> fields;
    QVarLengthArray<QString, 16> texts;
    QVarLengthArray<qsizetype, 16> textSlots;
    const size_t count = columns.empty() ? def.fields.size() : columns.size();
    for (size_t k = 0; k < count; ++k) {
        const QVariant v = q.value(static_cast<int>(k));
        if (v.isNull())
            continue;
        const size_t i = columns.empty() ? k : static_cast<size_t>(columns[k]);
        fields.append(static_cast<quint16>(i));
        if (CMZValue::IsText(def.fields[i].type)) {
            texts.append(v.toString());
            textSlots.append(values.size());
            values.append(CMZValue());
        } else {
            values.append(CMZValue::FromColumn(def.fields[i].type, v));
        }
    }
    QVarLengthArray<wchar_t*, 16> made(texts.size());
    CMObject::AllocStrings(texts.constData(), texts.size(), made.data());
    for (qsizetype k = 0; k < texts.size(); ++k)
        values[textSlots[k]] = CMZValue::AdoptText(made[k]);
    e->values.Adopt(fields.constData(), values.data(), static_cast<size_t>(values.size()));
    if (withVersion)
        e->version = q.value(static_cast<int>(count)).toLongLong();
    e->state = CMZEntryData::Stored;
    e->attached = true;
    return e;
}

std::shared_ptr<CMZCollectionData> NewChildCollection(const std::shared_ptr<CMSession>& session,
                                                      const std::shared_ptr<CMZEntryData>& parent, int childIndex)
{
    const CMZChildDef& link = parent->def->children[static_cast<size_t>(childIndex)];
    auto c = std::make_shared<CMZCollectionData>(link.table(), session, CMZCollectionData::Child);
    c->parent = parent;
    c->childIndex = childIndex;
    // The rows' own children then load for all of them in one query.
    c->whereSql = CMZSqlMapper::Quote(c->def->fields[static_cast<size_t>(link.parentField)].name) + QStringLiteral(" = ?");
    c->whereBinds = {parent->Column(parent->def->primaryKey[0])};
    return c;
}

bool HasPendingWrites(const CMZCollectionData& c);

bool HasPendingWrites(const CMZEntryData& e)
{
    if (e.state == CMZEntryData::New || e.IsDirty())
        return true;
    for (int i = 0; i < e.ChildCount(); ++i)
        if (e.children[i] && HasPendingWrites(*e.children[i]))
            return true;
    return false;
}

bool HasPendingWrites(const CMZCollectionData& c)
{
    if (!c.removed.empty())
        return true;
    for (const auto& e : c.items)
        if (HasPendingWrites(*e))
            return true;
    return false;
}

// ownerRole: a role that writes the rows as part of their owner's save (-1: none).
void RequireWritable(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, int ownerRole = -1,
                     const CMZEntryData* row = nullptr)
{
    if (ownerRole >= 0 && def.writeRole >= 0 && session->HasRole(ownerRole))
        return;
    if (def.writeRole < 0)
        throw CMException(QStringLiteral("NotSupportedException"),
                          QStringLiteral("%1 cannot be written here.").arg(QLatin1String(def.typeName)));
    session->RequireRole(row && def.rowWriteRole ? def.rowWriteRole(*row) : def.writeRole);
}

void StoreCollection(const std::shared_ptr<CMSession>& session, CMZCollectionData& c, ChangeLog& log, int ownerRole = -1);

// A row read into a collection: its own children then load for the whole collection in one query
// (a child collection knows its rows by their parent's key).
void AppendRead(CMZCollectionData& c, std::shared_ptr<CMZEntryData> row)
{
    row->owner = c.weak_from_this();
    row->readIntoOwner = true;
    c.Append(std::move(row));
}

// The role that writes a child collection's rows with their owner, passed down the owner chain.
int ChildOwnerRole(const CMZChildDef& link, int ownerRole)
{
    return link.ownerWriteRole >= 0 ? link.ownerWriteRole : ownerRole;
}

std::vector<int> AllFields(const CMZTableDef& def)
{
    std::vector<int> fields;
    for (size_t i = 0; i < def.fields.size(); ++i)
        fields.push_back(static_cast<int>(i));
    return fields;
}

// The entries of a collection's removed rows and of what goes with them, made and named before
// any of them goes: one read per table for the whole collection.
ChangeLog RemovalEntries(const std::shared_ptr<CMSession>& session, const std::vector<std::shared_ptr<CMZEntryData>>& removed,
                         std::vector<CMZInUse::Cleared>* cleared)
{
    const CMZTableDef& def = *removed.front()->def;
    std::vector<QVariantList> rows;
    for (const auto& e : removed) {
        QVariantList row;
        for (int f : AllFields(def))
            row << e->Column(f);
        rows.push_back(row);
    }
    return CMZChangeLog::Removal(session, def, rows, cleared);
}

// The stored values of the fields of the row of that key (empty when there is none).
QVariantList StoredRow(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariantList& key,
                       const std::vector<int>& fields, bool forUpdate)
{
    QStringList cols;
    for (int f : fields)
        cols << CMZSqlMapper::SelectColumn(*session, def.fields[static_cast<size_t>(f)]);
    // The row stays locked until the write's transaction ends (SQLite's write lock holds it already).
    const QString lock = forUpdate && session->Dialect() == CMStoreSchema::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    const char* table = def.byKeyTable && session->Dialect() == CMStoreSchema::SQLite ? def.byKeyTable : def.table;
    QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                    .arg(cols.join(QStringLiteral(", ")), CMZSqlMapper::Quote(table), KeyCondition(def), lock),
                                key);
    QVariantList values;
    if (q.next())
        for (int i = 0; i < static_cast<int>(fields.size()); ++i)
            values << q.value(i);
    q.finish();
    return values;
}

// The stored values of the changed fields, read before they are overwritten (for the change log).
QVariantList StoredColumns(const std::shared_ptr<CMSession>& session, const CMZEntryData& e, const std::vector<int>& fields,
                           bool forUpdate = true)
{
    return StoredRow(session, *e.def, KeyBinds(e), fields, forUpdate);
}

// "WHO at TIME" of the change-log row the query stands on, the time as the console's lists show
// times; empty when it names nobody.
QString WhoAndWhen(const QSqlQuery& q)
{
    if (q.value(0).toString().isEmpty())
        return {};
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC).toLocalTime();
    return QStringLiteral("%1 at %2").arg(q.value(0).toString(), LocaleDateTimeText(at.date(), at.time()));
}

const QString kNobody = QStringLiteral("another administrator");

// Who changed a field of an item last, and when, as the change log tells it ("another
// administrator" when it does not, or this administrator may not read it). Given the field's line
// as stored now, a newest change that left another value names nobody: the change refused was
// written past the log (by SQL of another program), not by the one the log names.
QString LastChangeOf(const std::shared_ptr<CMSession>& session, int kind, const QString& item, const QString& field,
                     const QString& nowLine = {})
{
    const QString line = CMZSqlMapper::EscapeLike(field + QStringLiteral(": "));
    try {
        QSqlQuery q = session->Exec(QStringLiteral("SELECT \"Who\", \"ChangedAt\", \"ModifiedValue\" FROM \"change_log\" "
                                                   "WHERE \"Kind\" = ? AND \"ItemName\" = ? "
                                                   "AND (\"ModifiedValue\" LIKE ? ESCAPE '\\' OR \"ModifiedValue\" LIKE ? ESCAPE '\\') "
                                                   "ORDER BY \"ID\" DESC LIMIT 1"),
                                    {kind, item, line + u'%', QStringLiteral("%\n") + line + u'%'});
        if (q.next() && (nowLine.isEmpty() || q.value(2).toString().split(u'\n').contains(nowLine)))
            if (QString who = WhoAndWhen(q); !who.isEmpty())
                return who;
    } catch (const CMException&) {
    }
    return kNobody;
}

// Who last changed the field of the row's owner that rewrites the row's field (its ownersField),
// the row's own entries naming nobody: such a rewrite logs nothing of its own. `nobody` otherwise.
QString OwnersLastChangeOf(const std::shared_ptr<CMSession>& session, const CMZEntryData& row, const CMZFieldDef& field, const QString& nobody)
{
    if (!field.ownersField)
        return nobody;
    for (const CMZTableDef* owner : CMZTableCatalog::Definitions())
        for (const CMZChildDef& child : owner->children) {
            if (&child.table() != row.def || owner->primaryKey.size() != 1)
                continue;
            try {
                QSqlQuery q = session->Exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                                .arg(CMZSqlMapper::Quote(owner->table),
                                                     CMZSqlMapper::Quote(owner->fields[static_cast<size_t>(owner->primaryKey[0])].name)),
                                            {row.Column(child.parentField)});
                if (!q.next())
                    return nobody;
                const QString item = CMZChangeLog::ItemName(*owner, [&](int f) { return q.value(QLatin1String(owner->fields[static_cast<size_t>(f)].name)); });
                q.finish();
                return LastChangeOf(session, CMZChangeLog::KindOfTable(owner->table), item, QLatin1String(field.ownersField));
            } catch (const CMException&) {
                return nobody;
            }
        }
    return nobody;
}

// Conditions on the change log for the changes of a parent's rows of one child table: of the rows
// it has now (by their items, unless they are too many to name), and of rows it no longer has or
// that moved away (such an entry holds the parent's key among its old values).
void ChangesOfRows(const std::shared_ptr<CMSession>& session, const CMZChildDef& child, const QVariant& parent, QStringList* where,
                   QVariantList* binds)
{
    // A list of a row is short; a long one is not named row by row.
    constexpr int kLargest = 200;
    const CMZTableDef& rows = child.table();
    // What the rows' items are made of: their name, else their key.
    std::vector<int> fields = rows.primaryKey;
    if (rows.nameField >= 0)
        fields.push_back(rows.nameField);
    QStringList cols;
    for (int f : fields)
        cols << CMZSqlMapper::Quote(rows.fields[static_cast<size_t>(f)].name);
    const char* parentField = rows.fields[static_cast<size_t>(child.parentField)].name;
    QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT %4")
                                    .arg(cols.join(QStringLiteral(", ")), CMZSqlMapper::Quote(rows.table), CMZSqlMapper::Quote(parentField))
                                    .arg(kLargest + 1),
                                {parent});
    QVariantList items;
    while (q.next())
        items << CMZChangeLog::ItemName(rows, [&](int f) {
            return q.value(static_cast<int>(std::find(fields.begin(), fields.end(), f) - fields.begin()));
        });
    q.finish();
    const QString line = QLatin1String(parentField) + QStringLiteral(": ") + parent.toString();
    const QString like = CMZSqlMapper::EscapeLike(line);
    QString condition = QStringLiteral("(\"Kind\" = ? AND (\"OriginalValue\" = ? OR \"OriginalValue\" LIKE ? ESCAPE '\\' "
                                       "OR \"OriginalValue\" LIKE ? ESCAPE '\\' OR \"OriginalValue\" LIKE ? ESCAPE '\\'");
    *binds << CMZChangeLog::KindOfTable(rows.table) << line << like + QStringLiteral("\n%") << QStringLiteral("%\n") + like + QStringLiteral("\n%")
           << QStringLiteral("%\n") + like;
    if (!items.isEmpty() && items.size() <= kLargest) {
        QStringList marks(items.size(), QStringLiteral("?"));
        condition += QStringLiteral(" OR \"ItemName\" IN (%1)").arg(marks.join(QStringLiteral(", ")));
        *binds += items;
    }
    *where << condition + QStringLiteral("))");
}

// Who changed the rows of a list last, and when: the newest change the log holds of the rows of
// the child tables given with their parents' keys. Empty when the log names none.
QString LastChangeOfRows(const std::shared_ptr<CMSession>& session, const std::vector<std::pair<const CMZChildDef*, QVariant>>& lists)
{
    try {
        QStringList where;
        QVariantList binds;
        for (const auto& [child, parent] : lists)
            ChangesOfRows(session, *child, parent, &where, &binds);
        if (where.isEmpty())
            return {};
        QSqlQuery log = session->Exec(QStringLiteral("SELECT \"Who\", \"ChangedAt\" FROM \"change_log\" WHERE %1 ORDER BY \"ID\" DESC LIMIT 1")
                                          .arg(where.join(QStringLiteral(" OR "))),
                                      binds);
        if (log.next())
            return WhoAndWhen(log);
    } catch (const CMException&) {
    }
    return {};
}

// The closing sentence of a refusal the store library words.
const QString kNothingSaved = QStringLiteral(" Nothing was saved.");

QString RefusalText(const QString& field, const QString& item, const QString& who)
{
    // A field named in words (an item of a record kept in one field) is quoted as a label is.
    const QString named = field.contains(u' ') ? u'"' + field + u'"' : field;
    return QStringLiteral("The field %1 of %2 was changed by %3 after you read it; reopen to see it.").arg(named, item, who) + kNothingSaved;
}

// A changed field that another connection changed after this entry read it: the write would undo
// that change unseen, so it is refused, naming the field.
void RequireUnchangedSinceRead(const std::shared_ptr<CMSession>& session, const CMZEntryData& e, const std::vector<int>& changed,
                               const QVariantList& stored)
{
    const CMZTableDef& def = *e.def;
    if (stored.size() != static_cast<qsizetype>(changed.size()))
        return;  // the row is gone; the update reports it
    for (size_t k = 0; k < changed.size(); ++k) {
        const int f = changed[k];
        const CMZValue* read = e.ReadValue(f);
        if (!read)
            continue;
        // Unchanged since read, or changed to what this write puts there: nothing is undone.
        const CMZValue now = CMZValue::FromColumn(def.fields[static_cast<size_t>(f)].type, stored[static_cast<qsizetype>(k)]);
        if (now == *read || now == e.values[static_cast<size_t>(f)])
            continue;
        // The item as the other connection logged it: with the stored values.
        const QString item = CMZChangeLog::ItemName(def, [&](int field) {
            const auto at = std::find(changed.begin(), changed.end(), field) - changed.begin();
            return at < stored.size() ? stored[at] : e.Column(field);
        });
        const CMZFieldDef& field = def.fields[static_cast<size_t>(f)];
        const QString who = LastChangeOf(session, CMZChangeLog::KindOfTable(def.table), item, QLatin1String(field.name),
                                         CMZChangeLog::FieldLine(field, stored[static_cast<qsizetype>(k)]));
        throw CMUserDbException(CMErrConcurrency, RefusalText(QLatin1String(field.name), item,
                                                              who == kNobody ? OwnersLastChangeOf(session, e, field, who) : who));
    }
}

// The fields a removal compares with the entry's read: every stored field but the key and the
// secrets (which a reader may not read back).
std::vector<int> RemovalFields(const CMZEntryData& e)
{
    std::vector<int> fields;
    if (e.state != CMZEntryData::Stored)
        return fields;
    for (int f : AllFields(*e.def))
        if (!CMZIsConfidential(e.def->fields[static_cast<size_t>(f)].type) && !e.IsKeyField(f))
            fields.push_back(f);
    return fields;
}

// A row to remove as the remover read it: the fields compared, each as read.
struct RemovalRead {
    const CMZTableDef& def;
    QVariantList key;
    std::vector<int> fields;
    std::function<CMZValue(int field)> read;
};

// Refuses, naming the field, when the stored columns of the fields (`stored`) differ from the read.
// Compared in the record's terms: a null stays a null, an empty text is one.
void RefuseChangedSinceRead(const std::shared_ptr<CMSession>& session, const RemovalRead& r, const QVariantList& stored)
{
    for (size_t k = 0; k < r.fields.size(); ++k) {
        const CMZFieldDef& field = r.def.fields[static_cast<size_t>(r.fields[k])];
        if (CMZValue::FromColumn(field.type, stored[static_cast<qsizetype>(k)]) == r.read(r.fields[k]))
            continue;
        const QString item = CMZChangeLog::ItemName(r.def, [&](int at) {
            const auto i = std::find(r.fields.begin(), r.fields.end(), at) - r.fields.begin();
            if (i < stored.size())
                return stored[i];
            const auto keyAt = std::find(r.def.primaryKey.begin(), r.def.primaryKey.end(), at) - r.def.primaryKey.begin();
            return r.key.value(static_cast<qsizetype>(keyAt));
        });
        throw CMZSqlMapper::ChangedSinceRead(session, CMZChangeLog::KindOfTable(r.def.table), item, QLatin1String(field.name),
                                             CMZChangeLog::FieldLine(field, stored[static_cast<qsizetype>(k)]));
    }
}

// A removal compares like an edit: a stored field that another connection changed since it was
// read would go unseen with the row, so the removal is refused, naming the field. Answers the
// columns as stored now (empty when the row is gone, which the deletion reports), which the
// deletion then carries, so that it removes the row only as compared.
QVariantList RequireRemovedAsRead(const std::shared_ptr<CMSession>& session, const RemovalRead& r)
{
    if (r.fields.empty())
        return {};
    // Not locked: a right to delete rows need not be one to change them, which a lock asks for.
    QVariantList stored = StoredRow(session, r.def, r.key, r.fields, false);
    if (stored.size() != static_cast<qsizetype>(r.fields.size()))
        return {};
    RefuseChangedSinceRead(session, r, stored);
    return stored;
}

// The entry as its remover read it (or since the caller's read it was put back to,
// CMZEntry::ReadAs; a changed field as it was read).
RemovalRead ReadOfRemoved(const CMZEntryData& e)
{
    return {*e.def, KeyBinds(e), RemovalFields(e), [&e](int f) {
                const CMZValue* changedHere = e.ReadValue(f);
                return changedHere ? *changedHere : e.values[static_cast<size_t>(f)];
            }};
}

// The removal's condition beyond the key: each compared column as it was compared (`compared`,
// from RequireRemovedAsRead), so that a change committed after the compare leaves the row there.
QString AsComparedCondition(const CMSession& session, const RemovalRead& r, const QVariantList& compared, QVariantList* binds)
{
    if (compared.size() != static_cast<qsizetype>(r.fields.size()))
        return {};
    const QLatin1String same = session.Dialect() == CMStoreSchema::PostgreSQL ? QLatin1String(" IS NOT DISTINCT FROM ?") : QLatin1String(" IS ?");
    QString condition;
    for (size_t k = 0; k < r.fields.size(); ++k) {
        condition += QStringLiteral(" AND ") + CMZSqlMapper::Quote(r.def.fields[static_cast<size_t>(r.fields[k])].name) + same;
        *binds << compared[static_cast<qsizetype>(k)];
    }
    return condition;
}

// A removal that removed nothing: the row is gone, changed since the compare, or the store did
// not let it go (row security); each fails the whole change.
[[noreturn]] void RefuseNotRemoved(const std::shared_ptr<CMSession>& session, const RemovalRead& r)
{
    if (!r.fields.empty()) {
        const QVariantList now = StoredRow(session, r.def, r.key, r.fields, false);
        if (now.size() != static_cast<qsizetype>(r.fields.size()))
            throw CMZSqlMapper::RecordGone();
        RefuseChangedSinceRead(session, r, now);
    }
    throw CMUserDbException(CMErrNotFound, QStringLiteral("The record is no longer in the store, or the store did not let it be deleted."));
}

void DeleteRow(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& e, int ownerRole,
               const QVariantList& compared = {}, bool withParent = false);

// The name of a list of a row: its rows' kind, in the plural ("InternalNumbers").
QString ListName(const CMZChildDef& link)
{
    QString name = CMZChangeLog::AreaName(link.table());
    name.remove(u' ');
    if (name.endsWith(u'x') || name.endsWith(u's'))
        return name + QStringLiteral("es");
    if (name.endsWith(u'y'))
        return name.chopped(1) + QStringLiteral("ies");
    return name + u's';
}

QVariantList ValuesOf(const CMZEntryData& e)
{
    QVariantList row;
    for (int f : AllFields(*e.def))
        row << e.Value(f);
    return row;
}

// The columns of a row a removal compares, as the row holds them.
QVariantList ComparedColumns(const CMZEntryData& e)
{
    QVariantList columns;
    for (int f : RemovalFields(e))
        columns << e.Column(f);
    return columns;
}

// The refusal of a removal whose list (the row's child collection `childIndex`) is not as read.
[[noreturn]] void RefuseListChanged(const std::shared_ptr<CMSession>& session, const CMZEntryData& parent, int childIndex)
{
    const CMZChildDef& link = parent.def->children[static_cast<size_t>(childIndex)];
    throw CMZSqlMapper::ListChangedSinceRead(session, *parent.def, ValuesOf(parent), ListName(link), &link.table());
}

// "No row of these lists of the row is left" (one added or moved in since they were read), as a
// condition on the row's key.
struct ListsLeft {
    std::vector<int> lists;   // child indexes
    QStringList conditions;
    QVariantList binds;

    void Add(const CMZEntryData& parent, int childIndex)
    {
        const CMZChildDef& link = parent.def->children[static_cast<size_t>(childIndex)];
        const CMZTableDef& child = link.table();
        lists.push_back(childIndex);
        conditions << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)")
                          .arg(CMZSqlMapper::Quote(child.table), CMZSqlMapper::Quote(child.fields[static_cast<size_t>(link.parentField)].name));
        binds << parent.Column(parent.def->primaryKey[0]);
    }
    // Refuses, naming the first list that holds a row.
    void Require(const std::shared_ptr<CMSession>& session, const CMZEntryData& parent) const
    {
        if (lists.empty())
            return;
        QStringList whens;
        for (qsizetype i = 0; i < conditions.size(); ++i)
            whens << QStringLiteral("WHEN %1 THEN %2").arg(conditions[i].mid(4), QString::number(i));
        QSqlQuery q = session->Exec(QStringLiteral("SELECT CASE %1 ELSE -1 END").arg(whens.join(u' ')), binds);
        const int first = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        if (first >= 0)
            RefuseListChanged(session, parent, lists[static_cast<size_t>(first)]);
    }
};

// Removes the rows of a list of the row as HoldListsForRemoval read them: each in a statement that
// compares it, so that a change committed meanwhile leaves it. That none is left afterwards (one
// added or moved in since) is put into `left`, for the row's own removal to require. Either refuses
// the removal, naming the list.
void RemoveListAsRead(const std::shared_ptr<CMSession>& session, const CMZEntryData& parent, int childIndex, int ownerRole,
                      ListsLeft& left)
{
    const CMZChildDef& link = parent.def->children[static_cast<size_t>(childIndex)];
    const CMZTableDef& child = link.table();
    const auto& rows = std::as_const(parent.children)[childIndex];
    const QVariant key = parent.Column(parent.def->primaryKey[0]);
    const auto refuse = [&] { RefuseListChanged(session, parent, childIndex); };
    if (CMZSqlMapper::DeletesThroughOwner(*session, child.table)) {
        // The owner's function removes the rows whole: they are compared first, under the row's lock.
        QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                        .arg(ColumnList(*session, child), CMZSqlMapper::Quote(child.table),
                                             CMZSqlMapper::Quote(child.fields[static_cast<size_t>(link.parentField)].name)),
                                    {key});
        int count = 0;
        while (q.next()) {
            auto now = ReadRow(session, child, q);
            const int at = rows ? rows->IndexOfKey(now->Key()) : -1;
            if (at < 0 || ComparedColumns(*rows->items[static_cast<size_t>(at)]) != ComparedColumns(*now))
                refuse();
            ++count;
        }
        q.finish();
        if (count != (rows ? static_cast<int>(rows->items.size()) : 0))
            refuse();
        CMZSqlMapper::DeleteChildrenThroughOwner(*session, child, key);
        return;
    }
    if (rows)
        for (const auto& row : std::vector<std::shared_ptr<CMZEntryData>>(rows->items.begin(), rows->items.end())) {
            try {
                DeleteRow(session, row, ChildOwnerRole(link, ownerRole), ComparedColumns(*row), true);
            } catch (const CMUserDbException& refused) {
                if (refused.get_ErrorCode() != CMErrNotFound && refused.get_ErrorCode() != CMErrConcurrency)
                    throw;
                refuse();
            }
        }
    left.Add(parent, childIndex);
}

// The record's version now (0 when the row is gone).
qint64 StoredVersion(const std::shared_ptr<CMSession>& session, const CMZEntryData& e, bool locked = false)
{
    QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                    .arg(CMZSqlMapper::Quote(CMStoreRecords::VersionColumn), CMZSqlMapper::Quote(e.def->table), KeyCondition(*e.def),
                                         locked ? QStringLiteral(" FOR UPDATE") : QString()),
                                KeyBinds(e));
    const qint64 now = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return now;
}

// The refusal of a removal of a record another connection changed since it was read, where no
// field or list compare named what: a row of it the lists do not show.
[[noreturn]] void RefuseRecordChanged(const std::shared_ptr<CMSession>& session, const CMZEntryData& e)
{
    std::vector<std::pair<const CMZChildDef*, QVariant>> lists;
    if (e.def->primaryKey.size() == 1)
        for (const CMZChildDef& child : e.def->children)
            lists.emplace_back(&child, e.Column(e.def->primaryKey[0]));
    // The list of the newest logged change of the record's rows is named, as a list compare names
    // it (a profile's rules, a trunk's number ranges); a change the log did not see names the record.
    const CMZChildDef* newest = nullptr;
    qint64 newestId = -1;
    for (const auto& [child, parent] : lists) {
        try {
            QStringList where;
            QVariantList binds;
            ChangesOfRows(session, *child, parent, &where, &binds);
            if (where.isEmpty())
                continue;
            QSqlQuery log = session->Exec(QStringLiteral("SELECT MAX(\"ID\") FROM \"change_log\" WHERE %1").arg(where.join(QStringLiteral(" OR "))), binds);
            if (log.next() && !log.value(0).isNull() && log.value(0).toLongLong() > newestId) {
                newestId = log.value(0).toLongLong();
                newest = child;
            }
        } catch (const CMException&) {
        }
    }
    if (newest)
        throw CMZSqlMapper::ListChangedSinceRead(session, *e.def, ValuesOf(e), ListName(*newest), &newest->table());
    QString who = LastChangeOfRows(session, lists);
    if (who.isEmpty())
        who = QStringLiteral("another administrator");
    const QString item = CMZChangeLog::ItemName(*e.def, [&e](int f) { return e.Column(f); });
    throw CMUserDbException(CMErrConcurrency, CMZSqlMapper::RecordChangedText(item, who));
}

void DeleteRow(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& e, int ownerRole,
               const QVariantList& compared, bool withParent)
{
    const CMZTableDef& def = *e->def;
    RequireWritable(session, def, ownerRole, e.get());
    // A record removed as read: its version as read, else refused before any of its rows goes (the
    // fields and lists compared before name what changed where they can).
    const bool statesVersion = !withParent && e->version != 0 && session->HasRecordVersion(def.table);
    // Children an owner's function removes in statements of their own, before the row's: they
    // change the record's version in this transaction, so the version is compared under the row's
    // lock before they go rather than stated by the row's DELETE.
    bool childrenApart = false;
    if (statesVersion && !e->versionHeld && !e->listsHeld && session->Dialect() == CMStoreSchema::PostgreSQL &&
        !CMZSqlMapper::DeletesThroughOwner(*session, def.table))
        for (const CMZChildDef& link : def.children)
            childrenApart = childrenApart || (link.deletedWithParent && CMZSqlMapper::DeletesThroughOwner(*session, link.table().table));
    if (statesVersion && !e->versionHeld) {
        const qint64 now = StoredVersion(session, *e, childrenApart);
        if (now != 0 && now != e->version)
            e->versionChanged = true;
    }
    if (statesVersion && e->versionChanged) {
        // A field of the row's own that changed is named by its label before the record is.
        RefuseChangedSinceRead(session, ReadOfRemoved(*e), StoredRow(session, def, KeyBinds(*e), RemovalFields(*e), false));
        RefuseRecordChanged(session, *e);
    }
    // A row of a list goes with its row, as the row's own deletion below takes the rest.
    if (!withParent) {
        CMProfileRules::BeforeWrite(*session, *e, true);
        if (def.primaryKey.size() == 1)
            CMZInUse::RefuseIfUsed(*session, def, e->Column(def.primaryKey[0]));
    }
    // Owned children go with their parent. On PostgreSQL in one statement: the server checks the
    // rights of every part against the store as it was before it (deleting a profile's roles
    // must not take away the right to delete the profile half-way), and the keys at its end. A
    // table the log-on reads is deleted from by the owner's function for that deletion, first
    // for a child, alone for a row (whose function deletes its children too).
    std::vector<const CMZChildDef*> links;
    for (const CMZChildDef& link : def.children)
        if (link.deletedWithParent)
            links.push_back(&link);
    const bool oneStatement = session->Dialect() == CMStoreSchema::PostgreSQL;
    const bool throughOwner = CMZSqlMapper::DeletesThroughOwner(*session, def.table);
    QStringList parts;
    QVariantList binds;
    ListsLeft left;
    for (const CMZChildDef* link : links) {
        const CMZTableDef& child = link->table();
        RequireWritable(session, child, ChildOwnerRole(*link, ownerRole));
        if (e->listsHeld) {
            RemoveListAsRead(session, *e, static_cast<int>(link - def.children.data()), ownerRole, left);
            continue;
        }
        const char* parentColumn = child.fields[static_cast<size_t>(link->parentField)].name;
        if (throughOwner) {
            // The owner's function of the row deletes these with it; it knows no other children.
            if (!CMZSqlMapper::DeletesThroughOwner(*session, child.table))
                throw CMException(QStringLiteral("InvalidOperationException"),
                                  QStringLiteral("The rows of %1 do not go with their %2 on a shared store.")
                                      .arg(QLatin1String(child.table), QLatin1String(def.table)));
            continue;
        }
        if (CMZSqlMapper::DeletesThroughOwner(*session, child.table)) {
            CMZSqlMapper::DeleteChildrenThroughOwner(*session, child, e->Column(def.primaryKey[0]));
            continue;
        }
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(CMZSqlMapper::Quote(child.table), CMZSqlMapper::Quote(parentColumn));
        if (oneStatement) {
            parts << QStringLiteral("c%1 AS (%2)").arg(parts.size()).arg(sql);
            binds << e->Column(def.primaryKey[0]);
        } else {
            session->Exec(sql, {e->Column(def.primaryKey[0])});
        }
    }
    int deleted = 0;
    if (throughOwner) {
        left.Require(session, *e);
        deleted = CMZSqlMapper::DeleteByKey(*session, def, KeyBinds(*e));
    } else {
        // One statement compares and removes: no lock is asked for, and a commit after the compare
        // makes it remove nothing (on PostgreSQL it judges the row as it is then, or a snapshot's
        // transaction fails on the change), never a row changed since. It also finds the lists it
        // removed as read empty.
        binds << KeyBinds(*e);
        QString asCompared = AsComparedCondition(*session, ReadOfRemoved(*e), compared, &binds);
        // Not held under the row's lock: the statement states the version (a row of the record
        // removed in the same statement changes it only after the statement).
        const bool stated = statesVersion && !e->versionHeld && oneStatement && !childrenApart;
        if (stated) {
            asCompared += QStringLiteral(" AND %1 = ?").arg(CMZSqlMapper::Quote(CMStoreRecords::VersionColumn));
            binds << e->version;
        }
        for (const QString& none : left.conditions)
            asCompared += QStringLiteral(" AND ") + none;
        binds << left.binds;
        deleted = session->Exec((parts.isEmpty() ? QString() : QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ') +
                                    QStringLiteral("DELETE FROM %1 WHERE %2%3").arg(CMZSqlMapper::Quote(def.table), KeyCondition(def), asCompared),
                                binds)
                      .numRowsAffected();
        if (deleted == 0)
            left.Require(session, *e);
        if (deleted == 0 && stated) {
            const qint64 now = StoredVersion(session, *e);
            if (now != 0 && now != e->version) {
                RefuseChangedSinceRead(session, ReadOfRemoved(*e), StoredRow(session, def, KeyBinds(*e), RemovalFields(*e), false));
                RefuseRecordChanged(session, *e);
            }
        }
    }
    if (deleted == 0)
        RefuseNotRemoved(session, ReadOfRemoved(*e));
}

// Whether the write stores a sealed value (a store seals nothing before it records its key's check value).
bool WritesSealedValue(const CMZEntryData& e)
{
    for (size_t i = 0; i < e.def->fields.size(); ++i)
        if (e.def->fields[i].type == CMZFieldType::Secret && e.values[i].dirty && !e.values[i].IsNull())
            return true;
    return false;
}

// Whether the field follows a child list of the entry (CMZFieldDef::follows) whose rows this write
// adds, changes or removes: their entries say it.
bool FollowsAChangedList(const CMZEntryData& e, int field)
{
    const char* source = e.def->fields[static_cast<size_t>(field)].follows;
    if (!source)
        return false;
    for (int ci = 0; ci < e.ChildCount(); ++ci) {
        const auto& child = std::as_const(e.children)[ci];
        if (!child || std::strcmp(e.def->children[static_cast<size_t>(ci)].property, source) != 0)
            continue;
        return !child->removed.empty() || std::any_of(child->items.begin(), child->items.end(), [](const auto& row) {
                   return row->state == CMZEntryData::New || row->IsDirty();
               });
    }
    return false;
}

void StoreOne(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& e, ChangeLog& log, int ownerRole = -1)
{
    const CMZTableDef& def = *e->def;
    // A record written here is read again for its version afterwards (a removal states it).
    const bool rereadVersion = session->HasRecordVersion(def.table) && (e->state == CMZEntryData::New || e->version != 0) && HasPendingWrites(*e);
    if ((e->state == CMZEntryData::New || e->IsDirty()) && WritesSealedValue(*e))
        session->RequireKeyCheckForSealing();
    if (e->state == CMZEntryData::New) {
        RequireWritable(session, def, ownerRole, e.get());
        CMProfileRules::BeforeWrite(*session, *e, false);
        CMNumberRules::BeforeWrite(*session, *e, false);
        QStringList cols, marks;
        QVariantList binds;
        for (size_t i = 0; i < def.fields.size(); ++i) {
            const CMZFieldDef& f = def.fields[i];
            if (e->values[i].IsNull() && (f.autoKey || !e->values[i].dirty))
                continue;
            cols << CMZSqlMapper::Quote(f.name);
            marks << QStringLiteral("?");
            binds << e->values[i].ToColumn(f.type);
        }
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(CMZSqlMapper::Quote(def.table), ColumnList(*session, def))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(CMZSqlMapper::Quote(def.table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), ColumnList(*session, def));
        QSqlQuery q = session->Exec(sql, binds);
        if (!q.next())
            throw CMUserDbException(CMErrInternal, QStringLiteral("The store did not confirm the new %1.").arg(QLatin1String(def.typeName)));
        const CMZValueSlots oldValues = e->values;
        for (size_t i = 0; i < def.fields.size(); ++i)
            e->values.Set(i, CMZValue::FromColumn(def.fields[i].type, q.value(static_cast<int>(i))));
        e->state = CMZEntryData::Stored;
        e->KeyChanged();
        {
            const auto column = [&](int f) { return e->Column(f); };
            std::vector<int> set;
            for (size_t i = 0; i < def.fields.size(); ++i)
                if (!e->values[i].IsNull() && !FollowsAChangedList(*e, static_cast<int>(i)))
                    set.push_back(static_cast<int>(i));
            log.push_back({CMZChangeLog::KindOfTable(def.table), CMZChangeLog::ItemName(def, column), QString(),
                           CMZChangeLog::Describe(def, set, column)});
        }
        session->OnRollback([e, oldValues] {
            e->values = oldValues;
            e->state = CMZEntryData::New;
            e->KeyChanged();
        });
    } else if (e->IsDirty()) {
        RequireWritable(session, def, ownerRole, e.get());
        CMProfileRules::BeforeWrite(*session, *e, false);
        CMNumberRules::BeforeWrite(*session, *e, false);
        QStringList sets;
        QVariantList binds;
        std::vector<int> changed;
        for (size_t i = 0; i < def.fields.size(); ++i) {
            if (!e->values[i].dirty)
                continue;
            const CMZFieldDef& f = def.fields[i];
            sets << CMZSqlMapper::Quote(f.name) + QStringLiteral(" = ?");
            binds << e->values[i].ToColumn(f.type);
            changed.push_back(static_cast<int>(i));
        }
        // SQLite's trigger would change the version in a second statement otherwise.
        if (session->Dialect() == CMStoreSchema::SQLite && session->HasRecordVersion(def.table))
            sets << QStringLiteral("%1 = %1 + 1").arg(CMZSqlMapper::Quote(CMStoreRecords::VersionColumn));
        const QVariantList stored = StoredColumns(session, *e, changed);
        RequireUnchangedSinceRead(session, *e, changed, stored);
        binds << KeyBinds(*e);
        QSqlQuery q = session->Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(CMZSqlMapper::Quote(def.table), sets.join(QStringLiteral(", ")), KeyCondition(def)),
                                    binds);
        if (q.numRowsAffected() == 0)
            throw CMZSqlMapper::RecordGone();
        {
            QString before, after;
            const auto oldColumn = [&](int f) {
                const auto at = std::find(changed.begin(), changed.end(), f) - changed.begin();
                return at < stored.size() ? stored[at] : QVariant();
            };
            std::vector<int> logged;
            std::copy_if(changed.begin(), changed.end(), std::back_inserter(logged), [&e](int f) { return !FollowsAChangedList(*e, f); });
            CMZChangeLog::DescribeChange(def, logged, oldColumn, [&](int f) { return e->Column(f); }, &before, &after);
            // Fields rewritten beside a field of the owner's, which the owner's entry says.
            const bool said = e->saidByOwner && std::all_of(changed.begin(), changed.end(), [&def](int f) {
                                  return def.fields[static_cast<size_t>(f)].ownersField != nullptr;
                              });
            e->saidByOwner = false;
            if (!said && (!before.isEmpty() || !after.isEmpty()))
                log.push_back({CMZChangeLog::KindOfTable(def.table), CMZChangeLog::ItemName(def, [&](int f) { return e->Column(f); }),
                               before, after});
        }
        auto read = std::make_shared<CMZEntryData::ReadValues>(e->TakeReadValues());
        e->ClearDirty();
        session->OnRollback([e, changed, read] {
            for (int i : changed)
                e->values.Slot(static_cast<size_t>(i)).dirty = true;
            e->RestoreReadValues(std::move(*read));
        });
    }
    // Children, with the parent's key (new now if the parent was just inserted).
    for (int ci = 0; ci < e->ChildCount(); ++ci) {
        const auto& child = std::as_const(e->children)[ci];
        if (!child)
            continue;
        const auto pf = static_cast<size_t>(def.children[static_cast<size_t>(ci)].parentField);
        const CMZValue& key = e->values[static_cast<size_t>(def.primaryKey[0])];
        for (const auto& item : child->items) {
            if (item->values[pf] != key) {
                const CMZValue old = item->values[pf];
                CMZValue& slot = item->values.Slot(pf);
                slot = key;
                slot.dirty = true;
                item->KeyChanged();
                session->OnRollback([item, pf, old] {
                    item->values.Set(pf, old);
                    item->KeyChanged();
                });
            }
        }
        child->Invalidate();
        StoreCollection(session, *child, log, ChildOwnerRole(def.children[static_cast<size_t>(ci)], ownerRole));
    }
    if (rereadVersion && e->state == CMZEntryData::Stored) {
        const qint64 before = e->version;
        e->version = StoredVersion(session, *e);
        session->OnRollback([e, before] { e->version = before; });
    }
}

void StoreCollection(const std::shared_ptr<CMSession>& session, CMZCollectionData& c, ChangeLog& log, int ownerRole)
{
    if (!c.removed.empty()) {
        const auto removed = c.removed;
        std::vector<QVariantList> compared;
        for (const auto& e : removed)
            compared.push_back(RequireRemovedAsRead(session, ReadOfRemoved(*e)));
        std::vector<CMZInUse::Cleared> cleared;
        ChangeLog entries = RemovalEntries(session, removed, &cleared);
        // A setting the deletion clears elsewhere is changed with that row's right, also where a
        // record names the row by its key alone (a fax job's owner).
        const CMZTableDef& def = *removed.front()->def;
        if (def.primaryKey.size() == 1) {
            QVariantList keys;
            for (const auto& e : removed)
                keys << e->Column(def.primaryKey[0]);
            const std::vector<CMZInUse::Cleared> byKey = CMZInUse::KeysClearedBy(session, def, keys);
            cleared.insert(cleared.end(), byKey.begin(), byKey.end());
        }
        CMZInUse::RefuseUnwritable(*session, cleared);
        for (size_t i = 0; i < removed.size(); ++i)
            DeleteRow(session, removed[i], ownerRole, compared[i]);
        log.insert(log.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
        c.removed.clear();
        std::weak_ptr<CMZCollectionData> weak = c.weak_from_this();
        session->OnRollback([weak, removed] {
            if (auto cp = weak.lock())
                cp->removed = removed;
        });
    }
    for (const auto& e : c.items)
        StoreOne(session, e, log, ownerRole);
    c.Invalidate();
}

} // namespace

bool CMZSqlMapper::DeletesThroughOwner(const CMSession& session, const char* table)
{
    return session.Dialect() == CMStoreSchema::PostgreSQL && CMZTableCatalog::OwnerDeleteOf(table);
}

namespace {

int CallOwnerDelete(CMSession& session, const char* function, const QVariantList& binds)
{
    QStringList marks;
    for (qsizetype i = 0; i < binds.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q = session.Exec(QStringLiteral("SELECT * FROM %1(%2)").arg(QLatin1String(function), marks.join(QStringLiteral(", "))), binds);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

} // namespace

void CMZSqlMapper::HoldAsRead(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry)
{
    const CMZTableDef& def = *entry->def;
    if (entry->state != CMZEntryData::Stored || entry->version == 0 || !session->HasRecordVersion(def.table))
        return;
    // Every write of a row of the record changes its version first, which waits for this lock: what
    // the writer reads of the record from here on stays as read until it ends. SQLite's writer
    // holds the whole store already.
    const QString lock = session->Dialect() == CMStoreSchema::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                    .arg(Quote(CMStoreRecords::VersionColumn), Quote(def.table), KeyCondition(def), lock),
                                KeyBinds(*entry));
    const bool there = q.next();
    const qint64 now = there ? q.value(0).toLongLong() : 0;
    q.finish();
    if (!there)
        throw RecordGone();
    entry->versionChanged = now != entry->version;
    entry->versionHeld = true;
}

void CMZSqlMapper::ReadVersionAgain(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry)
{
    if (entry->state != CMZEntryData::Stored || !session->HasRecordVersion(entry->def->table))
        return;
    const qint64 before = entry->version;
    entry->version = StoredVersion(session, *entry);
    session->OnRollback([entry, before] { entry->version = before; });
}

CMUserDbException CMZSqlMapper::RowRemovedSinceRead(const std::shared_ptr<CMSession>& session, const CMZTableDef& parent,
                                                    const QVariantList& parentRow, const CMZTableDef& rows, const QVariantList& removed)
{
    std::vector<std::pair<const CMZChildDef*, QVariant>> lists;
    if (parent.primaryKey.size() == 1)
        for (const CMZChildDef& child : parent.children)
            if (&child.table() == &rows)
                lists.emplace_back(&child, parentRow.value(parent.primaryKey[0]));
    QString who = LastChangeOfRows(session, lists);
    if (who.isEmpty())
        who = QStringLiteral("another administrator");
    const QString item = CMZChangeLog::ItemName(rows, [&removed](int f) { return removed.value(f); });
    return CMUserDbException(CMErrConcurrency,
                             QStringLiteral("The record %1 was removed by %2 after you read it; reopen to see it.").arg(item, who) + kNothingSaved);
}

void CMZSqlMapper::HoldListsForRemoval(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry)
{
    const CMZTableDef& def = *entry->def;
    if (entry->state != CMZEntryData::Stored || def.primaryKey.size() != 1)
        return;
    const bool versioned = session->HasRecordVersion(def.table);
    if (session->Dialect() == CMStoreSchema::PostgreSQL || (versioned && entry->version != 0)) {
        // A row joins a list by its parent's key, which waits for this lock: under READ COMMITTED
        // nothing joins between the read below and the removal. Every write of a row that belongs
        // to the record changes its version first, which waits for it too.
        const QString lock = session->Dialect() == CMStoreSchema::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
        // A writer of a row below the record takes that row before the record's (the version's
        // trigger): marked as a removal first, the writer finds it and is refused instead of waiting
        // for the record while it holds a row this removal takes.
        if (session->Dialect() == CMStoreSchema::PostgreSQL)
            session->Exec(QStringLiteral("SELECT quadrel_hold_for_removal(?, ?)"),
                          {QLatin1String(def.table), entry->Column(def.primaryKey[0]).toString()})
                .finish();
        QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                        .arg(versioned ? Quote(CMStoreRecords::VersionColumn) : QStringLiteral("1"), Quote(def.table),
                                             KeyCondition(def), lock),
                                    KeyBinds(*entry));
        const bool there = q.next();
        const qint64 now = there && versioned ? q.value(0).toLongLong() : 0;
        q.finish();
        if (!there)
            throw RecordGone();
        if (versioned && entry->version != 0 && now != entry->version)
            entry->versionChanged = true;
        entry->versionHeld = true;
    }
    for (size_t ci = 0; ci < def.children.size(); ++ci)
        if (def.children[ci].deletedWithParent)
            LoadChildrenOf(session, entry, static_cast<int>(ci));
    entry->listsHeld = true;
}

void CMZSqlMapper::RequireListsAsListed(const std::shared_ptr<CMSession>& session, const CMZEntryData& listed)
{
    const CMZTableDef& view = *listed.def;
    if (view.listFields.empty() || view.primaryKey.size() != 1)
        return;
    const QVariantList now = StoredRow(session, view, KeyBinds(listed), view.listFields, false);
    if (now.size() != static_cast<qsizetype>(view.listFields.size()))
        throw RecordGone();
    for (size_t k = 0; k < view.listFields.size(); ++k) {
        const int f = view.listFields[k];
        const CMZFieldDef& field = view.fields[static_cast<size_t>(f)];
        if (ReadAlike(field.type, CMZValue::FromColumn(field.type, now[static_cast<qsizetype>(k)]), listed.values[static_cast<size_t>(f)]))
            continue;
        // Named as an item of the listed table.
        const CMZTableDef& base = view.base ? view.base() : view;
        QVariantList row;
        for (const CMZFieldDef& b : base.fields) {
            const int v = view.FieldIndex(QLatin1String(b.name));
            row << (v >= 0 ? listed.Value(v) : QVariant());
        }
        throw ListChangedSinceRead(session, base, row, QLatin1String(field.name));
    }
}

int CMZSqlMapper::DeleteByKey(CMSession& session, const CMZTableDef& def, const QVariantList& key)
{
    if (DeletesThroughOwner(session, def.table))
        return CallOwnerDelete(session, CMZTableCatalog::OwnerDeleteOf(def.table)->byKey, key);
    return session.Exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(Quote(def.table), KeyCondition(def)), key).numRowsAffected();
}

void CMZSqlMapper::DeleteAsRead(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QVariant& key,
                                const std::vector<int>& fields, const QVariantList& read)
{
    const RemovalRead r{def, {key}, fields, [&](int f) {
                            const auto at = std::find(fields.begin(), fields.end(), f) - fields.begin();
                            return CMZValue::FromVariant(def.fields[static_cast<size_t>(f)].type, read.value(static_cast<qsizetype>(at)));
                        }};
    const QVariantList compared = RequireRemovedAsRead(session, r);
    QVariantList binds{key};
    const QString asCompared = AsComparedCondition(*session, r, compared, &binds);
    if (session->Exec(QStringLiteral("DELETE FROM %1 WHERE %2%3").arg(Quote(def.table), KeyCondition(def), asCompared), binds).numRowsAffected() == 0)
        RefuseNotRemoved(session, r);
}

int CMZSqlMapper::DeleteChildrenThroughOwner(CMSession& session, const CMZTableDef& child, const QVariant& parentKey)
{
    const CMZOwnerDelete* d = CMZTableCatalog::OwnerDeleteOf(child.table);
    if (!d || !d->byParent)
        throw CMException(QStringLiteral("InvalidOperationException"),
                          QStringLiteral("The rows of %1 are not deleted with their parent.").arg(QLatin1String(child.table)));
    return CallOwnerDelete(session, d->byParent, {parentKey});
}

QString CMZSqlMapper::Quote(const char* identifier)
{
    return u'"' + QString::fromLatin1(identifier) + u'"';
}

QString CMZSqlMapper::SelectColumn(const CMSession& session, const CMZFieldDef& field)
{
    const QString column = Quote(field.name);
    // A shared store lets only the field's change right read a secret (column privileges and
    // quadrel_sealed); every reader learns whether one is set from its flag column.
    if (session.Dialect() == CMStoreSchema::PostgreSQL && CMZIsConfidential(field.type))
        return QStringLiteral("CASE WHEN \"%1\" THEN '%2' END AS %3").arg(CMZSetFlagColumn(field.name), QLatin1String(SetMarker), column);
    return column;
}

bool CMZSqlMapper::ReadAlike(CMZFieldType type, const CMZValue& a, const CMZValue& b)
{
    const auto noText = [](const CMZValue& v) { return v.IsNull() || v.Text().isEmpty(); };
    return a == b || (type == CMZFieldType::Text && noText(a) && noText(b));
}

QString CMZSqlMapper::WithoutClosing(const QString& refusal)
{
    return refusal.endsWith(kNothingSaved) ? refusal.chopped(kNothingSaved.size()) : refusal;
}

QString CMZSqlMapper::NameRefusal(const QString& text, const std::function<QString(const QString& field)>& label, const QString& item)
{
    static const QRegularExpression refusal(QStringLiteral("The field (\"[^\"]+\"|\\S+) of (.+?) was changed by "));
    static const QRegularExpression record(QStringLiteral("^The record (.+?) was (?:changed|removed) by "));
    const QRegularExpressionMatch match = refusal.match(text);
    if (!match.hasMatch()) {
        const QRegularExpressionMatch whole = record.match(text);
        if (!whole.hasMatch() || item.isEmpty())
            return text;
        QString named = text;
        return named.replace(whole.capturedStart(1), whole.capturedLength(1), item);
    }
    const QString shown = label ? label(match.captured(1)) : QString();
    const QString part = QStringLiteral("The field %1 of %2 was changed by ")
                             .arg(shown.isEmpty() ? match.captured(1) : u'"' + shown + u'"', item.isEmpty() ? match.captured(2) : item);
    QString named = text;
    return named.replace(match.capturedStart(), match.capturedLength(), part);
}

QString CMZSqlMapper::RecordChangedText(const QString& item, const QString& who)
{
    return QStringLiteral("The record %1 was changed by %2 after you read it; reopen to see it.").arg(item, who) + kNothingSaved;
}

QString CMZSqlMapper::GoneText(const QString& subject)
{
    return QStringLiteral("%1 is no longer in the store; another administrator may have deleted it.").arg(subject);
}

CMUserDbException CMZSqlMapper::RecordGone(const QString& kind)
{
    return CMUserDbException(CMErrNotFound, GoneText(QStringLiteral("The ") + kind));
}

CMException CMZSqlMapper::NoRead(const QString& kind)
{
    return CMException(QStringLiteral("InvalidOperationException"),
                       QStringLiteral("This console holds no read of the %1, so it cannot tell whether another "
                                      "administrator changed it; refresh the list and delete it again.").arg(kind));
}

CMUserDbException CMZSqlMapper::ChangedSinceRead(const std::shared_ptr<CMSession>& session, int kind, const QString& item,
                                                 const QString& field, const QString& nowLine)
{
    return CMUserDbException(CMErrConcurrency, RefusalText(field, item, LastChangeOf(session, kind, item, field, nowLine)));
}

CMUserDbException CMZSqlMapper::ListChangedSinceRead(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                     const QVariantList& row, const QString& list, const CMZTableDef* rows,
                                                     const std::vector<CMZRowKey>& within)
{
    const QString item = CMZChangeLog::ItemName(def, [&row](int f) { return row.value(f); });
    // The list's rows are logged as items of their own: the child table whose rows the list names
    // ("AccessProfileItems": the access profile items), or the one given.
    std::vector<std::pair<const CMZChildDef*, QVariant>> lists;
    for (const CMZChildDef& child : def.children) {
        QString name = CMZChangeLog::AreaName(child.table());
        name.remove(u' ');
        if (def.primaryKey.size() != 1 || (rows ? &child.table() != rows : !list.startsWith(name)))
            continue;
        lists.emplace_back(&child, row.value(def.primaryKey[0]));
        break;
    }
    for (const CMZRowKey& r : within)
        for (const CMZChildDef& child : r.table->children)
            lists.emplace_back(&child, r.key);
    QString who = LastChangeOfRows(session, lists);
    if (who.isEmpty())
        who = LastChangeOf(session, CMZChangeLog::KindOfTable(def.table), item, list);
    return CMUserDbException(CMErrConcurrency, RefusalText(list, item, who));
}

QString CMZSqlMapper::EscapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

namespace {

// A text that the entries' wide form gives back unchanged, so it need not go through it: not
// empty, no character that ends the wide text early, no half of a surrogate pair.
const QString* KeepsWideForm(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QString>() || value.isNull())
        return nullptr;
    const QString* text = static_cast<const QString*>(value.constData());
    return !text->isEmpty() && !text->contains(QChar(u'\0')) && QStringView(*text).isValidUtf16() ? text : nullptr;
}

} // namespace

QVariant CMZSqlMapper::ToColumn(CMZFieldType type, const QVariant& value)
{
    if (CMZValue::IsText(type) && KeepsWideForm(value))
        return value;
    return CMZValue::FromVariant(type, value).ToColumn(type);
}

QString CMZSqlMapper::ColumnText(const QVariant& value)
{
    if (const QString* text = KeepsWideForm(value))
        return *text;
    return CMZValue::FromColumn(CMZFieldType::Text, value).Text();
}

QVariant CMZSqlMapper::FromColumn(CMZFieldType type, const QVariant& value)
{
    return CMZValue::FromColumn(type, value).ToVariant(type);
}

std::shared_ptr<CMZCollectionData> CMZSqlMapper::Select(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                         const QString& whereSql, const QVariantList& binds,
                                                         const CMOrderByList& order, const std::vector<int>& fields)
{
    if (!std::is_sorted(fields.begin(), fields.end()))
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("The fields to read stand in the description's order."));
    auto c = std::make_shared<CMZCollectionData>(def, session, CMZCollectionData::Primary);
    c->whereSql = whereSql;
    c->whereBinds = binds;
    const bool versioned = !VersionSelect(*session, def).isEmpty();
    SelectRows(session, def, whereSql, binds, order, [&](const QSqlQuery& q) { AppendRead(*c, ReadRow(session, def, q, fields, versioned)); }, fields);
    return c;
}

void CMZSqlMapper::SelectRows(const std::shared_ptr<CMSession>& session, const CMZTableDef& def, const QString& whereSql,
                              const QVariantList& binds, const CMOrderByList& order,
                              const std::function<void(const QSqlQuery& row)>& each, const std::vector<int>& fields)
{
    QStringList columns;
    for (int f : fields)
        columns << SelectColumn(*session, def.fields.at(static_cast<size_t>(f)));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(fields.empty() ? ColumnList(*session, def) : columns.join(QStringLiteral(", ")), Quote(def.table));
    // The record's version after the fields.
    if (const QString version = VersionSelect(*session, def); !version.isEmpty())
        sql.insert(sql.indexOf(QStringLiteral(" FROM ")), QStringLiteral(", ") + version);
    if (!whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    sql += OrderClause(def, order);
    QSqlQuery q = session->Exec(sql, binds);
    CMZHeapAhead heap;
    while (q.next()) {
        each(q);
        heap.RowRead();
    }
}

void CMZSqlMapper::LoadChildren(const std::shared_ptr<CMSession>& session, CMZCollectionData& primary, int childIndex)
{
    const CMZTableDef& def = *primary.def;
    const CMZChildDef& link = def.children.at(static_cast<size_t>(childIndex));
    const CMZTableDef& child = link.table();
    const QString parentKey = Quote(def.fields[static_cast<size_t>(def.primaryKey[0])].name);
    const QString version = VersionSelect(*session, child);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %4 FROM %5%6)")
                      .arg(ColumnList(*session, child) + (version.isEmpty() ? QString() : QStringLiteral(", ") + version), Quote(child.table), Quote(child.fields[static_cast<size_t>(link.parentField)].name),
                           parentKey, Quote(def.table),
                           primary.whereSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + primary.whereSql);
    sql += OrderClause(child, CMOrderByList());
    QSqlQuery q = session->Exec(sql, primary.whereBinds);
    const auto keyOf = [](const CMZTableDef& table, int field, const CMZEntryData& e) {
        CMZKey key;
        key.AddPart(0, table.fields[static_cast<size_t>(field)].type, e.values[static_cast<size_t>(field)]);
        return key;
    };
    QHash<CMZKey, std::shared_ptr<CMZCollectionData>> byParent;
    for (const auto& e : primary.items) {
        if (std::as_const(e->children)[childIndex])
            continue;  // already loaded, perhaps changed: keep it
        e->children[childIndex] = NewChildCollection(session, e, childIndex);
        if (e->state == CMZEntryData::Stored)
            byParent.insert(keyOf(def, def.primaryKey[0], *e), e->children[childIndex]);
    }
    CMZHeapAhead heap;
    while (q.next()) {
        auto row = ReadRow(session, child, q, {}, !version.isEmpty());
        if (auto c = byParent.value(keyOf(child, link.parentField, *row)))
            AppendRead(*c, std::move(row));
        heap.RowRead();
    }
}

void CMZSqlMapper::LoadChildrenOf(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry,
                                  int childIndex)
{
    const CMZTableDef& def = *entry->def;
    const CMZChildDef& link = def.children.at(static_cast<size_t>(childIndex));
    const CMZTableDef& child = link.table();
    auto c = NewChildCollection(session, entry, childIndex);
    const QString version = VersionSelect(*session, child);
    QSqlQuery q = session->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                    .arg(ColumnList(*session, child) + (version.isEmpty() ? QString() : QStringLiteral(", ") + version), Quote(child.table),
                                         Quote(child.fields[static_cast<size_t>(link.parentField)].name),
                                         OrderClause(child, CMOrderByList())),
                                {entry->Column(def.primaryKey[0])});
    while (q.next())
        AppendRead(*c, ReadRow(session, child, q, {}, !version.isEmpty()));
    entry->children[childIndex] = c;
}

void CMZSqlMapper::Store(const std::shared_ptr<CMSession>& session, CMZCollectionData& collection)
{
    if (!HasPendingWrites(collection))
        return;
    session->Begin();
    try {
        ChangeLog log;
        StoreCollection(session, collection, log);
        CMZChangeLog::Append(*session, log);
        session->Commit();
    } catch (...) {
        session->Rollback();
        throw;
    }
}

void CMZSqlMapper::StoreEntry(const std::shared_ptr<CMSession>& session, const std::shared_ptr<CMZEntryData>& entry, bool)
{
    if (!HasPendingWrites(*entry))
        return;
    session->Begin();
    try {
        ChangeLog log;
        StoreOne(session, entry, log);
        CMZChangeLog::Append(*session, log);
        session->Commit();
    } catch (...) {
        session->Rollback();
        throw;
    }
}

} // namespace ZConfigStore
