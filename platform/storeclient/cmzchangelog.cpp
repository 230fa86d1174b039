/*
 * Turns rows of the described tables into readable change log entries and appends them to
 * "change_log". A row arrives as values by field index; an item text naming it and "field: value"
 * lines for before and after are built from it, with confidential fields reduced to markers. An
 * added row has no before text, a removed one no after text, and a change lists the fields whose
 * shown value differs. Entries then pass through NameNow, which gives items that hold keys a
 * readable second name, and are inserted in batches. Single operations build texts with Describe
 * and DescribeChange, while RowTexts and AppendBulk serve large row counts. No transaction is
 * opened here, so entries belong to whatever transaction the caller has running.
 */
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmzinuse.h"

#include "platform/storeclient/cmchangelogitemnames.h"
#include "platform/storeclient/cmstoresecurity.h"
#include "platform/storeclient/cmpgarraystatement.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include "platform/storeclient/cmztablecatalog.h"
#include <algorithm>
#include <map>
#include <set>
#include <QSqlError>
#include <QSqlQuery>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace ZConfigStore {
namespace {

// Rows per INSERT when several entries are appended at once (6 values each).
constexpr int ChangeLogBatch = 400;
// Entries per PostgreSQL statement of a bulk append: the server keeps a batch's texts in its
// working memory rather than in a temporary file.
constexpr size_t BulkBatch = 10000;

// An invalid QVariant counts as null too, so a row shorter than the field list, where
// QVariantList::value answers a default QVariant, reads as having null columns at its end.
bool IsNullColumn(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A row is named by its name where it has one; an empty name, or one that shows as nothing,
// says nothing, so its key stands.
bool Named(const QVariant& name)
{
    return !IsNullColumn(name) && !CMZChangeLog::ShowsNothing(name.toString());
}

// Null gives an empty text. Times are stored as milliseconds since the epoch and shown in UTC to
// the second, so 1500 becomes "1970-01-01T00:00:01Z"; a byte value of 40 bytes becomes "40 bytes",
// never its content.
QString ChangeValueText(CMZFieldType type, const QVariant& column)
{
    if (IsNullColumn(column))
        return QString();
    switch (type) {
    case CMZFieldType::Bytes:
        return QStringLiteral("%1 bytes").arg(column.toByteArray().size());
    case CMZFieldType::DateTime:
        return QDateTime::fromMSecsSinceEpoch(column.toLongLong(), QTimeZone::utc()).toString(Qt::ISODate);
    case CMZFieldType::Bool:
        return column.toLongLong() != 0 ? QStringLiteral("yes") : QStringLiteral("no");
    default:
        return column.toString();
    }
}

// Puts a fixed marker where the value would stand, so the value itself never reaches the text.
QString Marked(const CMZFieldDef& f, const char* marker)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(f.name), QLatin1String(marker));
}

QString ChangeFieldLine(const CMZFieldDef& f, const QVariant& column)
{
    // Neither a sealed value nor a hash of a secret is history: either could be guessed at or
    // opened by whoever reads the log.
    if (CMZIsConfidential(f.type))
        return Marked(f, IsNullColumn(column) ? "(not set)" : "(set)");
    return QStringLiteral("%1: %2").arg(QLatin1String(f.name), ChangeValueText(f.type, column));
}

// The definition is matched by address, not by table name, so registration and lookup must use the
// same CMZTableDef object.
struct DescribedField {
    const CMZTableDef* def;
    int field;
    CMZChangeLog::FieldDescriber describer;
};

// A function-local static is built at first use, so a describer can be registered from another
// static initialiser whatever the order those run in.
std::vector<DescribedField>& DescribedFields()
{
    static std::vector<DescribedField> fields;
    return fields;
}

// The pointer answered leads into the vector and holds only until the next SetFieldDescriber,
// which may move or erase elements. Null means the field has no describer.
const CMZChangeLog::FieldDescriber* DescriberOf(const CMZTableDef& def, int field)
{
    for (const DescribedField& d : DescribedFields())
        if (d.def == &def && d.field == field)
            return &d.describer;
    return nullptr;
}

// The owner's lines of a described field, held to a share of what an entry's text may hold.
bool DescribedLines(const CMZTableDef& def, int field, const QVariant& before, const QVariant& after, QStringList* was,
                    QStringList* now)
{
    // The describer fills local lists first, so when there is none or it declines by answering
    // false, the caller's lists are untouched and the caller can write the ordinary line instead.
    const CMZChangeLog::FieldDescriber* describer = DescriberOf(def, field);
    QStringList oldLines, newLines;
    if (!describer || !(*describer)(before, after, &oldLines, &newLines))
        return false;
    // Half the entry limit goes to each side. A line costs its length plus one for the line break:
    // with a budget of 100, lines of 49, 49 and 10 characters bring the count to 50, 100 and 111,
    // so the third is replaced by "… (1 more)". The number includes the line that did not fit.
    const qsizetype budget = CMZChangeLog::MaxEntryTextLength() / 2;
    const auto take = [budget](const QStringList& lines, QStringList* out) {
        qsizetype used = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            used += lines[i].size() + 1;
            if (used > budget) {
                out->append(QStringLiteral("… (%1 more)").arg(lines.size() - i));
                return;
            }
            out->append(lines[i]);
        }
    };
    take(oldLines, was);
    take(newLines, now);
    return true;
}

// Whether the field is one the library derives from another that the same entry logs: the
// administrator set one thing (a PIN), so the entry says it once, under its source.
bool FollowsALoggedField(const CMZTableDef& def, int field, const std::vector<int>& fields, const std::function<bool(int)>& logged)
{
    // Null when the field is derived from no other.
    const char* source = def.fields[static_cast<size_t>(field)].follows;
    if (!source)
        return false;
    // The derived field is dropped only if its source is known, is among the fields at hand and
    // passes the caller's test of being really written; otherwise the change would leave no trace
    // in the entry.
    const int s = def.FieldIndex(QLatin1String(source));
    return s >= 0 && std::find(fields.begin(), fields.end(), s) != fields.end() && logged(s);
}

// Whether an update from `o` to `n` changes what the log would show of the field.
bool ChangesShown(const CMZFieldDef& field, const QVariant& o, const QVariant& n)
{
    // Confidential values are compared as stored, because their markers would look alike:
    // replacing one secret with another has to count as a change.
    if (CMZIsConfidential(field.type))
        return !(IsNullColumn(o) == IsNullColumn(n) && o.toString() == n.toString());
    // Other types are compared as shown, so two times within the same second, such as 1000 and
    // 1500 ms, are no change. Null and an empty text both show as nothing but still count as
    // different.
    const bool sameText = IsNullColumn(o) == IsNullColumn(n) && ChangeValueText(field.type, o) == ChangeValueText(field.type, n);
    // Bytes show their size only: new content of the same size is a change all the same.
    return !sameText || (field.type == CMZFieldType::Bytes && o.toByteArray() != n.toByteArray());
}

} // namespace

void CMZChangeLog::SetFieldDescriber(const CMZTableDef& def, int field, FieldDescriber describer)
{
    // Dropping the earlier registration first keeps at most one describer per field; registering
    // again replaces it.
    std::erase_if(DescribedFields(), [&](const DescribedField& d) { return d.def == &def && d.field == field; });
    DescribedFields().push_back({&def, field, std::move(describer)});
}

// Sorts a table into a log category by words within its name. The first match wins, so the order
// of the tests is part of the result: a name like "user_groups" reaches the group test before the
// user test and counts as groups.
int CMZChangeLog::KindOfTable(const char* table)
{
    const QString t = QString::fromLatin1(table);
    const auto has = [&](const char* word) { return t.contains(QLatin1String(word)); };
    // Checked from the most particular word on: "fax_client_settings" is fax, "user_nt_accounts"
    // users, "admin_profiles" administrators (and no file, though "profile" holds the word).
    if (has("report"))
        return CMChangeReporting;
    if (has("fax"))
        return CMChangeFax;
    if (has("admin"))
        return CMChangeAdministrators;
    if (has("phonebook"))
        return CMChangePhonebook;
    if (has("call") || has("request"))
        return CMChangeCallsRequests;
    // A trunk ("ports") and its number ranges go with its trunk group.
    if (t.startsWith(QLatin1String("port")) || has("trunk") || has("rout") || has("time_slice") || has("published") || has("lcr"))
        return CMChangeTrunksRouting;
    // Comes after the trunk and routing test, so a name holding both a routing word and "number"
    // stays with routing.
    if (has("number"))
        return CMChangeNumbers;
    // A location's public access prefixes are part of the location.
    if (has("location") || has("public_access"))
        return CMChangeLocations;
    if (has("profile"))
        return CMChangeProfiles;
    // Must stay below the profile test, since "profiles" contains "files".
    if (has("files"))
        return CMChangeFileStore;
    if (has("group") || has("relation") || has("member"))
        return CMChangeGroupsRelations;
    if (has("user"))
        return CMChangeUsers;
    // A table whose name matches none of the words lands here, so a new table needs a matching
    // word above if it belongs elsewhere.
    return CMChangeServerSettings;
}

// Makes a readable area from the type name: "CMUserPINEntry" loses its prefix and suffix to become
// "UserPIN", then "User PIN". A space goes in only where a capital follows a small letter, so a
// run of capitals stays together.
QString CMZChangeLog::AreaName(const CMZTableDef& def)
{
    QString name = QString::fromLatin1(def.typeName);
    if (name.startsWith(QLatin1String("CM")))
        name.remove(0, 2);
    if (name.endsWith(QLatin1String("Entry")))
        name.chop(5);
    QString words;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper() && name[i - 1].isLower())
            words += u' ';
        words += name[i];
    }
    return words;
}

// True for an empty name as well, as all_of holds on an empty range. Format characters cover
// invisible ones such as the zero-width space, which isSpace alone would let through as a name.
bool CMZChangeLog::ShowsNothing(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

// Gives "Area: name", or "Area: key, key" when the name is missing or shows as nothing. The column
// function may be asked for the same field more than once. RowTexts::Item builds the same text and
// has to change along with this.
QString CMZChangeLog::ItemName(const CMZTableDef& def, const std::function<QVariant(int)>& column)
{
    QStringList parts;
    if (def.nameField >= 0 && Named(column(def.nameField)))
        parts << column(def.nameField).toString();
    else
        for (int f : def.primaryKey)
            parts << ChangeValueText(def.fields[static_cast<size_t>(f)].type, column(f));
    return AreaName(def) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// One line per field, in the order of the given fields. A derived field is left out whenever its
// source is in the list, even if the source is null, because that source gets a line of its own
// here.
QString CMZChangeLog::Describe(const CMZTableDef& def, const std::vector<int>& fields, const std::function<QVariant(int)>& column)
{
    QStringList lines;
    for (int f : fields) {
        if (FollowsALoggedField(def, f, fields, [](int) { return true; }))
            continue;
        QStringList unused;
        // A described field is told as a change from nothing, so only its new lines matter. A null
        // column skips the describer and gets the plain line.
        if (!IsNullColumn(column(f)) && DescribedLines(def, f, QVariant(), column(f), &unused, &lines))
            continue;
        lines << ChangeFieldLine(def.fields[static_cast<size_t>(f)], column(f));
    }
    return lines.join(u'\n');
}

// Writes matching lines for both sides, and leaves both texts empty when no field changed visibly;
// AppendChanged relies on that to skip the row.
void CMZChangeLog::DescribeChange(const CMZTableDef& def, const std::vector<int>& fields,
                                  const std::function<QVariant(int)>& oldColumn, const std::function<QVariant(int)>& newColumn,
                                  QString* before, QString* after)
{
    QStringList was, now;
    // Asks whether the source field itself changed visibly, so a derived field is hidden only when
    // its source appears in the same entry.
    const auto changes = [&](int f) { return ChangesShown(def.fields[static_cast<size_t>(f)], oldColumn(f), newColumn(f)); };
    for (int f : fields) {
        const CMZFieldDef& field = def.fields[static_cast<size_t>(f)];
        const QVariant o = oldColumn(f), n = newColumn(f);
        // A derived field changed alone (its source left as it was) is a change of its own.
        if (!ChangesShown(field, o, n) || FollowsALoggedField(def, f, fields, changes))
            continue;
        // The old side says just whether a value was there. Null to a value reads "(not set)" then
        // "(set)", a value to null "(set)" then "(removed)", and one value to another "(set)" then
        // "(changed)".
        if (CMZIsConfidential(field.type)) {
            was << ChangeFieldLine(field, o);
            now << Marked(field, IsNullColumn(n) ? "(removed)" : IsNullColumn(o) ? "(set)" : "(changed)");
            continue;
        }
        // The describer is asked only when the content differs. Going from null to empty bytes
        // passes the change test above but has nothing to describe, so it takes the plain lines.
        if (field.type == CMZFieldType::Bytes && o.toByteArray() != n.toByteArray() && DescribedLines(def, f, o, n, &was, &now))
            continue;
        // Equal texts can get this far only for bytes of the same size: 40 bytes replaced by 40
        // others read "40 bytes" before and "40 bytes (changed)" after, as two identical lines
        // would hide the change.
        const bool sameText = IsNullColumn(o) == IsNullColumn(n) && ChangeValueText(field.type, o) == ChangeValueText(field.type, n);
        was << ChangeFieldLine(field, o);
        now << (sameText ? ChangeFieldLine(field, n) + QStringLiteral(" (changed)") : ChangeFieldLine(field, n));
    }
    *before = was.join(u'\n');
    *after = now.join(u'\n');
}

// The same "name: value" form for values that have no field description. Without a field type
// nothing is masked or formatted here.
QString CMZChangeLog::Line(const QString& name, const QVariant& value)
{
    return QStringLiteral("%1: %2").arg(name, IsNullColumn(value) ? QString() : value.toString());
}

// Gives callers outside the same line the entries use, including the markers for confidential
// fields.
QString CMZChangeLog::FieldLine(const CMZFieldDef& field, const QVariant& column)
{
    return ChangeFieldLine(field, column);
}

// An upper bound for an entry's texts, taken over every table of the catalogue. It is worked out
// on the first call and kept, so the walk over the definitions happens once.
int CMZChangeLog::MaxEntryTextLength()
{
    // A value that is not a text: a number, a date, a size of bytes or a secret's marker.
    constexpr qsizetype OtherValue = 32;
    const qsizetype changedMark = QStringLiteral(" (changed)").size();
    static const int bound = [&] {
        qsizetype largest = 0;
        for (const CMZTableDef* def : CMZTableCatalog::Definitions()) {
            const auto value = [&](int f) -> qsizetype {
                const CMZFieldType type = def->fields[static_cast<size_t>(f)].type;
                return type == CMZFieldType::Text || type == CMZFieldType::Guid ? CMZTableCatalog::TextLimit(*def, f) : OtherValue;
            };
            qsizetype lines = 0;
            // Each field adds its name, ": ", its longest value, the 10 characters of " (changed)"
            // and a line break: a field "Name" limited to 50 characters adds 4 + 2 + 50 + 10 + 1 =
            // 67.
            for (size_t f = 0; f < def->fields.size(); ++f)
                lines += qstrlen(def->fields[f].name) + 2 + value(static_cast<int>(f)) + changedMark + 1;
            qsizetype item = 0;
            if (def->nameField >= 0)
                item = value(def->nameField);
            // Adds the keys on top of the name although an item shows one or the other, which
            // keeps the bound above both forms. The 2 per key covers the ", " separator.
            for (int f : def->primaryKey)
                item = std::max(item, qsizetype(0)) + value(f) + 2;
            item += AreaName(*def).size() + 2;
            largest = std::max({largest, lines, item});
        }
        // The facades' own items: a fixed word and a text of a table without an entry class.
        largest = std::max(largest, qsizetype(OtherValue + CMZFieldDef::DefaultMaxTextLength));
        return static_cast<int>(largest);
    }();
    return bound;
}

// Prepares the area and the "name: " labels once, so that only values are formatted for each row
// of a bulk write. Labels are looked up by field index, so there must be one per field in table
// order.
CMZChangeLog::RowTexts::RowTexts(const CMZTableDef& def) : m_def(def), m_area(AreaName(def) + QStringLiteral(": "))
{
    m_labels.reserve(def.fields.size());
    for (const CMZFieldDef& f : def.fields)
        m_labels.push_back(QLatin1String(f.name) + QStringLiteral(": "));
}

// The row is an array indexed by field, not by position among the written fields; the slots of the
// name field and of every key field must exist.
QString CMZChangeLog::RowTexts::Item(const QVariant* row) const
{
    if (m_def.nameField >= 0 && Named(row[m_def.nameField]))
        return m_area + row[m_def.nameField].toString();
    QString item = m_area;
    for (size_t i = 0; i < m_def.primaryKey.size(); ++i) {
        const int f = m_def.primaryKey[i];
        if (i > 0)
            item += QLatin1String(", ");
        item += ChangeValueText(m_def.fields[static_cast<size_t>(f)].type, row[f]);
    }
    return item;
}

// Like Describe, but without asking describers, so bytes show as their size only. With
// leaveOutNull null fields get no line, as AppendAdded does for new rows.
QString CMZChangeLog::RowTexts::Lines(const std::vector<int>& fields, const QVariant* row, bool leaveOutNull) const
{
    QString out;
    out.reserve(128);
    for (int f : fields) {
        const QVariant& v = row[f];
        if (leaveOutNull && IsNullColumn(v))
            continue;
        // When nulls are left out, a null source gets no line and so cannot stand for the field
        // derived from it; the derived field is then written itself.
        if (FollowsALoggedField(m_def, f, fields, [&](int s) { return !leaveOutNull || !IsNullColumn(row[s]); }))
            continue;
        if (!out.isEmpty())
            out += u'\n';
        const CMZFieldDef& field = m_def.fields[static_cast<size_t>(f)];
        // The marker line already carries the field's name, so the prepared label is not added.
        if (CMZIsConfidential(field.type)) {
            out += ChangeFieldLine(field, v);
        } else {
            out += m_labels[static_cast<size_t>(f)];
            out += ChangeValueText(field.type, v);
        }
    }
    return out;
}

// Reads the columns by position, which makes the index in an answered row the field index of the
// description. The functions below count on this.
std::vector<QVariantList> CMZChangeLog::ReadRows(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                 const QString& whereSql, const QVariantList& binds)
{
    std::vector<QVariantList> rows;
    CMZSqlMapper::SelectRows(session, def, whereSql, binds, CMOrderByList(), [&](const QSqlQuery& q) {
        QVariantList row;
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
            row << q.value(i);
        rows.push_back(row);
    });
    return rows;
}

namespace {

std::vector<int> EveryField(const CMZTableDef& def)
{
    std::vector<int> fields;
    for (size_t i = 0; i < def.fields.size(); ++i)
        fields.push_back(static_cast<int>(i));
    return fields;
}

} // namespace

// Only columns that hold a value are listed. A derived field whose source is null is therefore
// still written, because the source is not in the list.
void CMZChangeLog::AppendAdded(CMSession& session, const CMZTableDef& def, const std::vector<QVariantList>& rows)
{
    std::vector<Entry> entries;
    for (const QVariantList& row : rows) {
        const auto column = [&](int f) { return row.value(f); };
        std::vector<int> set;
        for (int f : EveryField(def))
            if (!IsNullColumn(row.value(f)))
                set.push_back(f);
        entries.push_back({KindOfTable(def.table), ItemName(def, column), QString(), Describe(def, set, column)});
    }
    Append(session, entries);
}

namespace {

// Lists every field, null ones included, so the entry keeps the whole row as it was. The empty
// after text marks the removal.
CMZChangeLog::Entry RemovedEntry(const CMZTableDef& def, const QVariantList& row)
{
    const auto column = [&](int f) { return row.value(f); };
    return {CMZChangeLog::KindOfTable(def.table), CMZChangeLog::ItemName(def, column),
            CMZChangeLog::Describe(def, EveryField(def), column), QString()};
}

} // namespace

// Logs just the rows given. Rows removed or changed along with them come from Removal or
// RemovedWith.
void CMZChangeLog::AppendRemoved(CMSession& session, const CMZTableDef& def, const std::vector<QVariantList>& rows)
{
    std::vector<Entry> entries;
    for (const QVariantList& row : rows)
        entries.push_back(RemovedEntry(def, row));
    Append(session, entries);
}

// Builds the entries of a deletion without writing them. Items are named here already, so the
// names are those found at this moment; a later Append passes over entries whose shown name is
// filled.
std::vector<CMZChangeLog::Entry> CMZChangeLog::Removal(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                       const std::vector<QVariantList>& rows, std::vector<CMZInUse::Cleared>* cleared)
{
    std::vector<Entry> entries;
    QVariantList keys;
    for (const QVariantList& row : rows) {
        entries.push_back(RemovedEntry(def, row));
        // Dependent rows are followed only from a table with a single key column. With a composite
        // key, or no rows, the list stays empty and the walk is skipped.
        if (def.primaryKey.size() == 1)
            keys << row.value(def.primaryKey[0]);
    }
    if (!keys.isEmpty()) {
        std::vector<Entry> with = RemovedWith(session, def, keys, cleared);
        entries.insert(entries.end(), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    }
    NameNow(*session, entries);
    return entries;
}

// Walks the rows that depend on the given keys: one that goes too gets a removal entry, one that
// stays with its reference cleared gets a change entry.
std::vector<CMZChangeLog::Entry> CMZChangeLog::RemovedWith(const std::shared_ptr<CMSession>& session, const CMZTableDef& def,
                                                           const QVariantList& keys, std::vector<CMZInUse::Cleared>* cleared)
{
    std::vector<Entry> entries;
    CMZInUse::Walk(
        session, def, keys,
        [&](const CMZTableDef& table, const QVariantList& row, bool readable) {
            if (readable)
                entries.push_back(RemovedEntry(table, row));
        },
        [&](const CMZInUse::Cleared& c) {
            // The row stays with the reference cleared: a change of that one field.
            Entry e{KindOfTable(c.table->table), QString(), QString(), QString()};
            // The state after is the same row with that single field null, which lets
            // DescribeChange write the usual before and after lines.
            QVariantList after = c.row;
            after[c.field] = QVariant();
            DescribeChange(*c.table, {c.field}, [&](int f) { return c.row.value(f); }, [&](int f) { return after.value(f); }, &e.before,
                           &e.after);
            // Named from the row as it was, since the cleared field could be part of what names
            // it.
            e.item = ItemName(*c.table, [&](int f) { return c.row.value(f); });
            entries.push_back(std::move(e));
            // The list is optional; null means the caller does not need the cleared references.
            if (cleared)
                cleared->push_back(c);
        });
    return entries;
}

// Pairs the rows by position, so both lists must hold the same rows in the same order; what one
// list has beyond the other is ignored. The item carries the row's new name.
void CMZChangeLog::AppendChanged(CMSession& session, const CMZTableDef& def, const std::vector<QVariantList>& before,
                                 const std::vector<QVariantList>& after)
{
    std::vector<Entry> entries;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        Entry e{KindOfTable(def.table), QString(), QString(), QString()};
        DescribeChange(def, EveryField(def), [&](int f) { return before[i].value(f); }, [&](int f) { return after[i].value(f); },
                       &e.before, &e.after);
        if (e.before.isEmpty() && e.after.isEmpty())
            continue;
        e.item = ItemName(def, [&](int f) { return after[i].value(f); });
        entries.push_back(std::move(e));
    }
    Append(session, entries);
}

int CMZChangeLog::KindOfItem(const QString& section)
{
    return section == QLatin1String("Reporting") ? CMChangeReporting : CMChangeServerSettings;
}

QString CMZChangeLog::ItemOfSetting(const QString& section, const QString& subsection, const QString& name)
{
    // Passing the three texts in one arg() call replaces the markers in a single pass, so a "%2"
    // inside a section name is kept as text.
    return QStringLiteral("Setting: %1/%2/%3").arg(section, subsection, name);
}

void CMZChangeLog::AppendItem(CMSession& session, const QString& section, const QString& subsection, const QString& name,
                              const QVariant& before, const QVariant& after)
{
    const QString was = IsNullColumn(before) ? QString() : before.toString();
    const QString now = IsNullColumn(after) ? QString() : after.toString();
    // Null and an empty text differ: going from null to "" is logged with no before text and
    // "name: " after, while null to null writes nothing.
    if (was == now && IsNullColumn(before) == IsNullColumn(after))
        return;
    const int kind = KindOfItem(section);
    const QString item = ItemOfSetting(section, subsection, name);
    Append(session, kind, item, IsNullColumn(before) ? QString() : Line(name, was), IsNullColumn(after) ? QString() : Line(name, now));
}

void CMZChangeLog::Append(CMSession& session, int kind, const QString& item, const QString& before, const QString& after)
{
    Append(session, std::vector<Entry>{Entry{kind, item, before, after}});
}

void CMZChangeLog::Append(CMSession& session, const Entry& entry)
{
    Append(session, std::vector<Entry>{entry});
}

namespace {

// Stores an empty text as NULL, typed as a string, so an absent before, after or shown name is
// NULL in the log rather than "".
QVariant TextColumn(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

// On SQLite the library writes who (the session's administrator) and when (UTC now); a shared
// store's columns stamp them themselves, so its entries leave them out.
QString InsertInto(const CMSession& session)
{
    // The column order is a contract with the places that fill it: the binds in Append and the
    // numbered bindValue calls in AppendBulk must follow it.
    return session.Dialect() == CMStoreSchema::SQLite
        ? QStringLiteral("INSERT INTO \"change_log\" (\"ChangedAt\", \"Who\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\", \"ItemShown\") ")
        : QStringLiteral("INSERT INTO \"change_log\" (\"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\", \"ItemShown\") ");
}

} // namespace

// Only items that hold keys are named: an item that names its row itself keeps no second name.
void CMZChangeLog::NameNow(CMSession& session, std::vector<Entry>& entries)
{
    // All keyed items are gathered first so that one lookup object serves the whole list, and none
    // is made when there is nothing to name.
    QStringList keyed;
    for (const CMZChangeLog::Entry& e : entries)
        if (e.shown.isEmpty() && CMChangeLogItemNames::Keyed(e.item))
            keyed << e.item;
    if (keyed.isEmpty())
        return;
    CMChangeLogItemNames names(session, keyed);
    // An item that comes back unchanged keeps its shown name empty, so NULL is stored instead of a
    // copy.
    for (CMZChangeLog::Entry& e : entries)
        if (e.shown.isEmpty() && CMChangeLogItemNames::Keyed(e.item))
            if (QString shown = names.Named(e.item); shown != e.item)
                e.shown = shown.left(CMZChangeLog::MaxEntryTextLength());
}

// Works on a copy because naming fills in the shown names. All entries of one call share the same
// time on SQLite, and an empty list sends no statement.
void CMZChangeLog::Append(CMSession& session, const std::vector<Entry>& logged)
{
    std::vector<Entry> entries = logged;
    NameNow(session, entries);
    const bool stamped = session.Dialect() == CMStoreSchema::SQLite;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString who = session.Identity();
    const QString row = stamped ? QStringLiteral("(?, ?, ?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, ?)");
    // 900 entries go out as statements of 400, 400 and 100 rows. A full one binds 400 × 7 = 2800
    // values on SQLite and 400 × 5 = 2000 on PostgreSQL.
    for (size_t start = 0; start < entries.size(); start += ChangeLogBatch) {
        const size_t end = std::min(entries.size(), start + ChangeLogBatch);
        QStringList rows;
        QVariantList binds;
        for (size_t i = start; i < end; ++i) {
            const Entry& e = entries[i];
            rows << row;
            if (stamped)
                binds << now << TextColumn(who);
            binds << e.kind << TextColumn(e.item) << TextColumn(e.before) << TextColumn(e.after) << TextColumn(e.shown);
        }
        session.Exec(InsertInto(session) + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", ")), binds).finish();
    }
}

void CMZChangeLog::AppendBulk(CMSession& session, const std::vector<Entry>& entries)
{
    AppendBulk(session, entries.size(), [&](size_t i) { return entries[i]; });
}

// Asks for each entry once, in rising order and a batch at a time, so a caller can build the texts
// on demand: 25000 entries are held as 10000, 10000 and 5000, never all together.
void CMZChangeLog::AppendBulk(CMSession& session, size_t count, const std::function<Entry(size_t)>& entry)
{
    if (count == 0)
        return;
    if (session.Dialect() == CMStoreSchema::SQLite) {
        QSqlQuery q(session.Db());
        q.setForwardOnly(true);
        if (!q.prepare(InsertInto(session) + QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?)")))
            session.ThrowDbError(q.lastError());
        // Who and when stay bound for every entry.
        q.bindValue(0, QDateTime::currentMSecsSinceEpoch());
        q.bindValue(1, TextColumn(session.Identity()));
        std::vector<Entry> batch;
        // One prepared statement runs per entry; the batches serve to look up names for many items
        // at once while limiting the texts held.
        for (size_t start = 0; start < count; start += BulkBatch) {
            batch.clear();
            for (size_t i = start; i < std::min(count, start + BulkBatch); ++i)
                batch.push_back(entry(i));
            NameNow(session, batch);
            for (const Entry& e : batch) {
                q.bindValue(2, e.kind);
                q.bindValue(3, TextColumn(e.item));
                q.bindValue(4, TextColumn(e.before));
                q.bindValue(5, TextColumn(e.after));
                q.bindValue(6, TextColumn(e.shown));
                if (!q.exec())
                    session.ThrowDbError(q.lastError());
            }
        }
        return;
    }
    // The entries keep their order, so their IDs rise with it. Who and when are the database's,
    // worked out once for the statement rather than once per row as the columns' defaults are.
    CMPgArrayStatement statement(
        session, QStringLiteral("INSERT INTO \"change_log\" (\"Who\", \"ChangedAt\", \"Kind\", \"ItemName\", \"OriginalValue\", \"ModifiedValue\", \"ItemShown\") "
                                "SELECT (SELECT %1), (SELECT %2), k, i, o, m, n FROM unnest($1, $2, $3, $4, $5) "
                                "WITH ORDINALITY AS v (k, i, o, m, n, ord) ORDER BY ord")
                     .arg(CMStoreSecurity::IdentitySql(), CMStoreSecurity::StampTimeSql()));
    std::vector<Entry> batch;
    for (size_t start = 0; start < count; start += BulkBatch) {
        batch.clear();
        for (size_t i = start; i < std::min(count, start + BulkBatch); ++i)
            batch.push_back(entry(i));
        // Naming the items reads the store: the connection must be free of the batch before.
        if (std::any_of(batch.begin(), batch.end(), [](const Entry& e) { return CMChangeLogItemNames::Keyed(e.item); })) {
            // Only a batch with keyed items has to wait this early; others go on preparing their
            // arrays while the server works on the batch before.
            if (statement.Running())
                statement.Wait();
            NameNow(session, batch);
        }
        const qsizetype size = static_cast<qsizetype>(batch.size());
        const auto at = [&](qsizetype i) -> const Entry& { return batch[static_cast<size_t>(i)]; };
        // The arrays are matched to $1 to $5 by the order they are added, and all need the same
        // length, since unnest fills shorter ones with NULL.
        statement.AddArray(CMPgArrayStatement::Type::Integer, size, [&](qsizetype i) { return QVariant(at(i).kind); });
        statement.AddArray(CMPgArrayStatement::Type::Text, size, [&](qsizetype i) { return TextColumn(at(i).item); });
        statement.AddArray(CMPgArrayStatement::Type::Text, size, [&](qsizetype i) { return TextColumn(at(i).before); });
        statement.AddArray(CMPgArrayStatement::Type::Text, size, [&](qsizetype i) { return TextColumn(at(i).after); });
        statement.AddArray(CMPgArrayStatement::Type::Text, size, [&](qsizetype i) { return TextColumn(at(i).shown); });
        // Waiting only now, with the arrays ready, lets the preparation overlap the previous
        // batch's run. One batch runs at a time.
        if (statement.Running())
            statement.Wait();
        statement.Send();
    }
    // The last batch is still running when the loop ends. A count of zero returned earlier, so at
    // least one was sent.
    statement.Wait();
}

} // namespace ZConfigStore
