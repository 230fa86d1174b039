/*
 * Keeps a filtered set of entries and a cursor over it. Each filter method ends in ExecuteWhere,
 * which replaces the primary collection and puts the cursor at -1; MoveFirst and MoveNext then
 * move the cursor, CurrentData reads at it, and Update stores the collection. The Read methods
 * pass rows to a callback and touch neither collection nor cursor. The session is held weakly, so
 * whatever goes to the store first passes SessionOf, which throws once the connection is closed.
 */
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmexception.h"

namespace ZConfigStore {
namespace {

// The returned shared pointer keeps the session alive for the whole store call, though the
// enumerator itself holds it only weakly.
std::shared_ptr<CMSession> SessionOf(const CMZEnumData* d)
{
    auto s = d->session.lock();
    if (!s || !s->IsOpen())
        throw CMException(QStringLiteral("ObjectDisposedException"),
                          QStringLiteral("The connection this enumerator belonged to has been closed."));
    return s;
}

// No collection yet (before a filter, after Clear) counts as zero entries, so the cursor methods
// need no null check of their own.
int CountOf(const CMZEnumData* d)
{
    return d->primary ? static_cast<int>(d->primary->items.size()) : 0;
}

} // namespace

bool CMZEnumData::Valid() const
{
    const auto s = session.lock();
    return s && s->IsOpen();
}

// Derived from the entry's type name: "UserEntry" loses its last five letters and becomes
// "UserEnum"; a name without that ending only gains "Enum".
QString CMZEnumData::TypeName() const
{
    QString entry = QString::fromLatin1(def->typeName);
    if (entry.endsWith(QLatin1String("Entry")))
        entry.chop(5);
    return entry + QStringLiteral("Enum");
}

void CMZEnum::ExecuteAllFilter(const CMOrderByList& order)
{
    ExecuteWhere(QString(), {}, order);
}

void CMZEnum::ReadAll(const std::function<void(const QSqlQuery& row)>& each, const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    CMZSqlMapper::SelectRows(SessionOf(d), *d->def, QString(), {}, order, each);
}

void CMZEnum::ReadColumns(const std::vector<int>& fields, const std::function<void(const QSqlQuery& row)>& each,
                          const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    CMZSqlMapper::SelectRows(SessionOf(d), *d->def, QString(), {}, order, each, fields);
}

void CMZEnum::ReadColumnsWhere(const std::vector<int>& fields, const std::vector<std::pair<int, int>>& equal,
                               const std::function<void(const QSqlQuery& row)>& each, const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    // Integers written into the statement: a bound value would make the server plan a statement of
    // its own for one long read, and a number cannot change what the statement does.
    QStringList conditions;
    // Each pair gives one "column = number" term, and a row must meet them all. With no pairs the
    // condition is empty, as in ReadColumns. An index outside the definition throws from at().
    for (const auto& [field, value] : equal)
        conditions << QStringLiteral("%1 = %2").arg(CMZSqlMapper::Quote(d->def->fields.at(static_cast<size_t>(field)).name)).arg(value);
    CMZSqlMapper::SelectRows(SessionOf(d), *d->def, conditions.join(QStringLiteral(" AND ")), {}, order, each, fields);
}

void CMZEnum::ExecuteIDFilter(int id, const CMOrderByList& order)
{
    // Compares the first primary key column only, so in a table with a key of several columns more
    // than one entry can match.
    ExecuteFieldFilter(RequireAs<CMZEnumData>()->def->primaryKey.front(), id, order);
}

void CMZEnum::ExecuteNameFilter(const wchar_t* name, const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    // A negative index marks a table without a name column.
    if (d->def->nameField < 0)
        throw CMException(QStringLiteral("NotSupportedException"),
                          QStringLiteral("%1 has no name to filter by.").arg(QLatin1String(d->def->typeName)));
    // A null pointer becomes a null QVariant, which selects entries whose name is NULL; an empty
    // string is still compared as text.
    ExecuteFieldFilter(d->def->nameField, name ? QVariant(QString::fromWCharArray(name)) : QVariant(), order);
}

void CMZEnum::ExecuteFieldFilter(int field, const QVariant& value, const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    const QString column = CMZSqlMapper::Quote(d->def->fields.at(static_cast<size_t>(field)).name);
    // In SQL "= NULL" matches no row, so a null value needs its own IS NULL condition, which binds
    // nothing.
    if (value.isNull())
        ExecuteWhere(column + QStringLiteral(" IS NULL"), {}, order);
    else
        ExecuteWhere(column + QStringLiteral(" = ?"), {CMZSqlMapper::ToColumn(d->def->fields[field].type, value)}, order);
}

void CMZEnum::ExecutePatternFilter(int field, const QString& text, PatternKind kind, const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    const QString column = CMZSqlMapper::Quote(d->def->fields.at(static_cast<size_t>(field)).name);
    // The text is escaped before the wildcards are added, otherwise they would be escaped too.
    // "ab" becomes "ab%" for StartsWith and "%ab%" for Contains; LOWER on both sides makes the
    // match ignore case.
    QString pattern = CMZSqlMapper::EscapeLike(text) + u'%';
    if (kind == Contains)
        pattern.prepend(u'%');
    ExecuteWhere(QStringLiteral("LOWER(%1) LIKE LOWER(?) ESCAPE '\\'").arg(column), {pattern}, order);
}

void CMZEnum::ExecuteWhere(const QString& whereSql, const QVariantList& binds, const CMOrderByList& order)
{
    auto* d = RequireAs<CMZEnumData>();
    auto session = SessionOf(d);
    // Assigned only once Select has returned: if it throws, the earlier collection and cursor stay
    // as they were.
    d->primary = CMZSqlMapper::Select(session, *d->def, whereSql, binds, order);
    d->cursor = -1;
}

int CMZEnum::Count() const
{
    return CountOf(RequireAs<CMZEnumData>());
}

BOOL CMZEnum::MoveFirst()
{
    auto* d = RequireAs<CMZEnumData>();
    d->cursor = CountOf(d) > 0 ? 0 : -1;
    return d->cursor == 0 ? TRUE : FALSE;
}

BOOL CMZEnum::MoveNext()
{
    auto* d = RequireAs<CMZEnumData>();
    const int count = CountOf(d);
    // The cursor stops at count, one past the last entry. With two entries it goes -1, 0, 1, 2,
    // the last step answering FALSE, and further calls leave it at 2.
    if (d->cursor >= count)
        return FALSE;
    ++d->cursor;
    return d->cursor < count ? TRUE : FALSE;
}

void CMZEnum::Clear()
{
    auto* d = RequireAs<CMZEnumData>();
    // Only this enumerator's reference is dropped; nothing is stored, so changes not yet passed to
    // Update are not written by it.
    d->primary.reset();
    d->cursor = -1;
}

void CMZEnum::Update()
{
    auto* d = RequireAs<CMZEnumData>();
    auto session = SessionOf(d);
    if (d->primary)
        CMZSqlMapper::Store(session, *d->primary);
}

std::shared_ptr<CMZEntryData> CMZEnum::CurrentData() const
{
    auto* d = RequireAs<CMZEnumData>();
    // Both ends are refused: -1 before the first move and count after the last.
    if (d->cursor < 0 || d->cursor >= CountOf(d))
        throw CMException(QStringLiteral("InvalidOperationException"),
                          QStringLiteral("The enumerator does not stand on an entry."));
    return d->primary->items[static_cast<size_t>(d->cursor)];
}

std::shared_ptr<CMZCollectionData> CMZEnum::PrimaryData() const
{
    auto* d = RequireAs<CMZEnumData>();
    if (!d->primary) {
        // Before any filter (or after Clear): an empty collection that new entries can join.
        d->primary = std::make_shared<CMZCollectionData>(*d->def, d->session, CMZCollectionData::Primary);
        // A condition no row meets, so the collection stands for no stored rows.
        d->primary->whereSql = QStringLiteral("1 = 0");
    }
    return d->primary;
}

} // namespace ZConfigStore
