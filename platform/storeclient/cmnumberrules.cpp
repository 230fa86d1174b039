/*
 * Finds numbers that clash and words the messages about them. BeforeWrite throws when another row
 * holds the number, TakenNumbers and the two text methods answer for a whole range, and the Shared
 * methods report what the store already holds more than once. Numbers are compared by
 * quadrel_number_key in SQL, so the connection must know that function. OwnerColumns, OwnerJoins
 * and OwnerWords belong together: the first two fetch four columns, and the last reads them in
 * that order.
 */
#include "platform/storeclient/cmnumberrules.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmnumberkey.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmuserdbexception.h"
#include <QSqlQuery>

namespace ZConfigStore {
namespace {

using ZUsers::CMInternalNumberEntry;

// The columns that say whose a number is, after the number (o: the number's row).
const QString OwnerColumns = QStringLiteral(R"(o."GroupID", g."Name", o."UserID", u."Name")");
// The joins are outer ones, so a number without a user or a group still gives a row. A query that
// uses them must call the number's row o.
const QString OwnerJoins = QStringLiteral(R"(LEFT JOIN "users" u ON u."UserID" = o."UserID" LEFT JOIN "groups" g ON g."GroupID" = o."GroupID")");

// As the store's own refusal says it (schema version 28): a group owner before a user.
QString OwnerWords(const QSqlQuery& q, int first)
{
    // The ID decides who owns the number and the name only how it is put: an ID whose join found
    // no name reads "another group" or "another user". The argument first is the position of
    // GroupID in the query.
    if (!q.value(first).isNull())
        return q.value(first + 1).isNull() ? QStringLiteral("another group") : QStringLiteral("the group \"%1\"").arg(q.value(first + 1).toString());
    if (!q.value(first + 2).isNull())
        return q.value(first + 3).isNull() ? QStringLiteral("another user") : QStringLiteral("the user \"%1\"").arg(q.value(first + 3).toString());
    return QStringLiteral("a number mapping without a user");
}

} // namespace

void CMNumberRules::BeforeWrite(CMSession& session, const CMZEntryData& e, bool removing)
{
    // Definitions are compared by address, which works because each is a single static object.
    // Other tables, removals and saves that leave the number alone cost no query.
    if (removing || e.def != &CMInternalNumberEntry::Definition() || !e.Changes(CMInternalNumberEntry::Number))
        return;
    const QVariant number = e.Column(CMInternalNumberEntry::Number);
    // A new row has no ID yet and 0 stands in for it; a null would make the <> test unknown, and
    // the query would find no clash.
    const QVariant id = e.state == CMZEntryData::New ? QVariant(0) : e.Column(CMInternalNumberEntry::InternalNumberID);
    // A row that keeps its number (as dialled) keeps it even where an earlier store holds it twice.
    // Ordered by a sum, so that the rows are found over the number key's index, not by walking every key.
    QSqlQuery q = session.Exec(QStringLiteral(R"(SELECT o."Number", %1 FROM "internal_numbers" o %2
        WHERE quadrel_number_key(o."Number") = quadrel_number_key(?) AND o."InternalNumberID" <> ?
          AND NOT EXISTS (SELECT 1 FROM "internal_numbers" m WHERE m."InternalNumberID" = ? AND quadrel_number_key(m."Number") = quadrel_number_key(?))
        ORDER BY o."InternalNumberID" + 0 LIMIT 1)")
                                   .arg(OwnerColumns, OwnerJoins),
                               {number, id, id, number});
    if (!q.next())
        return;
    // The owner's words are taken while the query still stands on its row; finish then releases
    // the statement before the exception leaves.
    const Taken taken{number.toString(), OwnerWords(q, 1)};
    q.finish();
    throw CMUserDbException(CMErrDuplicateKey, TakenText(taken));
}

std::vector<CMNumberRules::Taken> CMNumberRules::TakenNumbers(CMSession& session, const QStringList& numbers)
{
    std::vector<Taken> taken;
    // Each number adds one bind, so batches bound the size of a statement: 1200 numbers make
    // queries of 500, 500 and 200. The result is in key order within a batch, not across batches.
    constexpr qsizetype Batch = 500;
    for (qsizetype from = 0; from < numbers.size(); from += Batch) {
        const QStringList part = numbers.mid(from, Batch);
        QStringList marks;
        QVariantList binds;
        for (const QString& n : part) {
            marks << QStringLiteral("quadrel_number_key(?)");
            binds << n;
        }
        QSqlQuery q = session.Exec(QStringLiteral(R"(SELECT o."Number", %1 FROM "internal_numbers" o %2
            WHERE quadrel_number_key(o."Number") IN (%3) ORDER BY quadrel_number_key(o."Number"), o."InternalNumberID")")
                                       .arg(OwnerColumns, OwnerJoins, marks.join(QStringLiteral(", "))),
                                   binds);
        QString last;
        while (q.next()) {
            const QString number = q.value(0).toString();
            // The query sorts by key, so rows that share one are neighbours; the first, with the
            // lowest InternalNumberID, speaks for the number.
            if (!taken.empty() && CMNumberKey::Of(number) == last)
                continue;
            last = CMNumberKey::Of(number);
            taken.push_back({number, OwnerWords(q, 1)});
        }
    }
    return taken;
}

QString CMNumberRules::TakenText(const Taken& taken)
{
    return QStringLiteral("The internal number %1 already belongs to %2.").arg(taken.number, taken.owner);
}

QString CMNumberRules::RangeTakenText(const std::vector<Taken>& taken)
{
    // A single number gets the full sentence with its owner; several are listed as "201 (the user
    // "A"), 202 (the group "B")". The list should hold at least one entry, as the plural sentence
    // has no wording for none.
    if (taken.size() == 1)
        return TakenText(taken.front()) + QStringLiteral(" Nothing of the range was stored.");
    QStringList parts;
    for (const Taken& t : taken)
        parts << QStringLiteral("%1 (%2)").arg(t.number, t.owner);
    return QStringLiteral("The internal numbers %1 already belong to others. Nothing of the range was stored.")
        .arg(parts.join(QStringLiteral(", ")));
}

QStringList CMNumberRules::SharedNumbers(CMSession& session, int limit)
{
    // Column 0 is the key that groups the rows, 1 the number as written, and the owner's four
    // columns begin at 2. The sort keeps rows of one key together, which the loop below relies on.
    QSqlQuery q = session.Exec(QStringLiteral(R"(SELECT quadrel_number_key(o."Number"), o."Number", %1 FROM "internal_numbers" o %2
        WHERE quadrel_number_key(o."Number") IN (SELECT quadrel_number_key("Number") FROM "internal_numbers"
                                                 GROUP BY quadrel_number_key("Number") HAVING COUNT(*) > 1)
        ORDER BY quadrel_number_key(o."Number"), o."InternalNumberID")")
                                   .arg(OwnerColumns, OwnerJoins));
    QStringList lines;
    int more = 0;
    QString folded, number;
    QStringList owners;
    // Closes the number collected so far. Past the limit it only counts: with a limit of 2 and
    // five shared numbers the result is two lines and a third that says 3 more.
    const auto flush = [&] {
        if (owners.isEmpty())
            return;
        if (lines.size() < limit)
            lines << QStringLiteral("The internal number %1 belongs to more than one owner: %2. Give each its own number.")
                         .arg(number, owners.join(QStringLiteral(", ")));
        else
            ++more;
        owners.clear();
    };
    while (q.next()) {
        // A new key ends the previous number. The number shown is the first row's spelling, since
        // others with the same key may be written differently.
        if (q.value(0).toString() != folded) {
            flush();
            folded = q.value(0).toString();
            number = q.value(1).toString();
        }
        owners << OwnerWords(q, 2);
    }
    // No further row follows the last number to close it, so it is closed here.
    flush();
    if (more > 0)
        lines << QStringLiteral("%1 more internal numbers belong to more than one owner.").arg(more);
    return lines;
}

// Works like SharedNumbers, but the owner is that of the internal number a public number is mapped
// to, and several rows of one owner are no clash. The letters g and u in the count keep group 5
// and user 5 apart. The number shown is the key itself, not a spelling from the table.
QStringList CMNumberRules::SharedPublicNumbers(CMSession& session, int limit)
{
    // Each owner once, a group before a user as the store judges them; numbers without an owner do not count.
    QSqlQuery q = session.Exec(QStringLiteral(R"(SELECT d."Key", d."GroupID", d."GroupName", d."UserID", d."UserName" FROM
        (SELECT DISTINCT quadrel_number_key(p."Number") AS "Key", o."GroupID", g."Name" AS "GroupName", o."UserID", u."Name" AS "UserName"
         FROM "public_numbers" p JOIN "internal_numbers" o ON o."InternalNumberID" = p."InternalNumberID" %1
         WHERE (o."UserID" IS NOT NULL OR o."GroupID" IS NOT NULL) AND quadrel_number_key(p."Number") IN
             (SELECT quadrel_number_key(x."Number") FROM "public_numbers" x JOIN "internal_numbers" y ON y."InternalNumberID" = x."InternalNumberID"
              WHERE y."UserID" IS NOT NULL OR y."GroupID" IS NOT NULL GROUP BY quadrel_number_key(x."Number")
              HAVING COUNT(DISTINCT CASE WHEN y."GroupID" IS NOT NULL THEN 'g' || y."GroupID" ELSE 'u' || y."UserID" END) > 1)) d
        ORDER BY d."Key", CASE WHEN d."GroupID" IS NULL THEN 1 ELSE 0 END, d."GroupID", d."UserID")")
                                   .arg(OwnerJoins));
    QStringList lines;
    int more = 0;
    QString number;
    QStringList owners;
    const auto flush = [&] {
        if (owners.isEmpty())
            return;
        if (lines.size() < limit)
            lines << QStringLiteral("The public number %1 belongs to more than one owner: %2. Give each its own number.")
                         .arg(number, owners.join(QStringLiteral(", ")));
        else
            ++more;
        owners.clear();
    };
    while (q.next()) {
        if (q.value(0).toString() != number) {
            flush();
            number = q.value(0).toString();
        }
        // A group's number is the group's, whichever user holds its internal number.
        const QString owner = OwnerWords(q, 1);
        // DISTINCT still gives a row for each user within one group, and those rows read the same
        // here, so the repeat is dropped.
        if (!owners.contains(owner))
            owners << owner;
    }
    flush();
    if (more > 0)
        lines << QStringLiteral("%1 more public numbers belong to more than one owner.").arg(more);
    return lines;
}

// Builds the SQL expressions by which two ranges count as the same, for the table alias in row.
// COALESCE makes a null and an empty column equal. The numeric parts go through the number key
// except in a SIP range, whose user part would lose its case there; Realm is compared as it is
// stored. SharedRanges reads the parts by position, so their order must stay.
QStringList CMNumberRules::RangeKeyParts(const QString& row)
{
    QStringList parts;
    for (const char* c : {"CountryCode", "AreaCode", "HeadNumber", "TailNumberStart", "TailNumberEnd", "Realm"}) {
        const QString written = QStringLiteral(R"(COALESCE(%1."%2", ''))").arg(row, QLatin1String(c));
        parts << (qstrcmp(c, "Realm") == 0
                      ? written
                      : QStringLiteral(R"((CASE WHEN %1."NumberType" = 1 THEN %2 ELSE quadrel_number_key(%2) END))").arg(row, written));
    }
    return parts;
}

QStringList CMNumberRules::SharedRanges(CMSession& session, int limit)
{
    // The same text serves SELECT, GROUP BY and ORDER BY, so what is shown is exactly what was
    // grouped. The result has the trunk's name at 0, the type at 1, the six parts at 2 to 7 and
    // the count at 8.
    const QString range = RangeKeyParts(QStringLiteral("r")).join(QStringLiteral(", "));
    QSqlQuery q = session.Exec(QStringLiteral(R"(SELECT p."Name", r."NumberType", %1, COUNT(*) FROM "port_number_ranges" r
        JOIN "ports" p ON p."PortID" = r."PortID" GROUP BY r."PortID", p."Name", r."NumberType", %1 HAVING COUNT(*) > 1
        ORDER BY p."Name", r."PortID", %1)")
                                   .arg(range));
    QStringList lines;
    int more = 0;
    while (q.next()) {
        // Rows past the limit are only counted, for the closing line.
        if (lines.size() >= limit) {
            ++more;
            continue;
        }
        // As the trunk's page shows a range: a SIP range by its address, a telephone range by its numbers.
        const auto part = [&q](int i) { return q.value(2 + i).toString(); };
        QString text;
        if (q.value(1).toInt() == 1) {
            text = QStringLiteral("sip:") + part(2) + part(5);
        } else {
            // Country code 49, area code 30, head 555 and tails 100 to 199 read "+4930555 (100 -
            // 199)"; when both tails are 100 the text is "+4930555100".
            text = QStringLiteral("+") + part(0) + part(1) + part(2);
            text += part(3) == part(4) ? part(3) : QStringLiteral(" (%1 - %2)").arg(part(3), part(4));
        }
        lines << QStringLiteral("The trunk \"%1\" carries the number range %2 %3 times. Remove all but one of them.")
                     .arg(q.value(0).toString(), text)
                     .arg(q.value(8).toLongLong());
    }
    if (more > 0)
        lines << QStringLiteral("%1 more number ranges are carried more than once by their trunk.").arg(more);
    return lines;
}

} // namespace ZConfigStore
