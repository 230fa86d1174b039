/*
 * Finds internal numbers by number, key or owner and works out the next free one. The Execute
 * methods hand a condition and its bound values to the base enumerator, which runs the query;
 * CheckNewInternalNumber uses one of them and then counts the result. GetNextInternalNumberPTR
 * queries the session itself instead, so the enumerator's rows are left alone.
 */
#include "platform/storeclient/cminternalnumberenum.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmsession.h"
#include <QRegularExpression>
#include <QSqlQuery>

namespace ZConfigStore::ZUsers {

void CMInternalNumberEnum::ExecuteNumberFilter(const wchar_t* number, const CMOrderByList& order)
{
    ExecuteFieldFilter(CMInternalNumberEntry::Number, number ? QVariant(FromWide(number)) : QVariant(), order);
}

void CMInternalNumberEnum::ExecuteNumbersFilter(const QStringList& numbers, bool ignoreCase)
{
    // An empty list has to match no row, and 1 = 0 says so; an empty IN () is a syntax error in
    // PostgreSQL.
    if (numbers.isEmpty()) {
        ExecuteWhere(QStringLiteral("1 = 0"), {}, CMOrderByList());
        return;
    }
    // Compared as the store keeps numbers unique (CMNumberKey), over its index.
    const QString mark = ignoreCase ? QStringLiteral("quadrel_number_key(?)") : QStringLiteral("?");
    QStringList marks;
    QVariantList binds;
    for (const QString& n : numbers) {
        marks << mark;
        binds << n;
    }
    // Column and values must pass through the same function, or keys would be compared with plain
    // numbers. Two numbers give quadrel_number_key("Number") IN (quadrel_number_key(?),
    // quadrel_number_key(?)).
    const QString column = ignoreCase ? QStringLiteral(R"(quadrel_number_key("Number"))") : QStringLiteral(R"("Number")");
    ExecuteWhere(QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", "))), binds, CMOrderByList());
}

void CMInternalNumberEnum::ExecuteIDsFilter(const QList<int>& ids)
{
    QStringList marks;
    QVariantList binds;
    for (int id : ids) {
        marks << QStringLiteral("?");
        binds << id;
    }
    ExecuteWhere(marks.isEmpty() ? QStringLiteral("1 = 0")
                                 : QStringLiteral(R"("InternalNumberID" IN (%1))").arg(marks.join(QStringLiteral(", "))),
                 binds, CMOrderByList());
}

void CMInternalNumberEnum::ExecuteSubstitutedNumbersOf(int ownerId, bool ofGroup)
{
    ExecuteWhere(ofGroup ? QStringLiteral(R"("InternalNumberID" IN (SELECT "InternalNumberID" FROM "substituted_numbers" WHERE "GroupID" = ?))")
                         : QStringLiteral(R"("InternalNumberID" IN (SELECT "InternalNumberID" FROM "substituted_numbers" WHERE "UserID" = ?))"),
                 {ownerId}, CMOrderByList());
}

void CMInternalNumberEnum::ExecuteIntrusionNumbersOf(int userId)
{
    ExecuteWhere(QStringLiteral(R"("InternalNumberID" IN (SELECT "InternalNumberID" FROM "user_intrusion_numbers" WHERE "UserID" = ?))"),
                 {userId}, CMOrderByList());
}

void CMInternalNumberEnum::ExecuteGroupNumbersOf(int userId)
{
    ExecuteWhere(QStringLiteral(R"("GroupID" IN (SELECT "GroupID" FROM "group_members" WHERE "UserID" = ?))"), {userId},
                 CMOrderByList());
}

BOOL CMInternalNumberEnum::CheckNewInternalNumber(const wchar_t* number)
{
    const QString text = FromWide(number).trimmed();
    if (text.isEmpty())
        return FALSE;
    // This runs the enumerator's own filter, so its former rows give way to the matches; an empty
    // text returns before that.
    ExecuteNumberFilter(number);
    return Count() == 0 ? TRUE : FALSE;
}

wchar_t* CMInternalNumberEnum::GetNextInternalNumberPTR(const wchar_t* start) const
{
    QString candidate = FromWide(start).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(candidate).hasMatch())
        return AllocString(QString());
    // The enumerator holds its session weakly, so the session may be gone by now.
    auto session = Data()->session.lock();
    if (!session)
        throw CMException(QStringLiteral("InvalidOperationException"), QStringLiteral("The enumerator is not connected."));
    // The taken numbers of the same width from the start on, in order: one query, one pass.
    QSqlQuery q = session->Exec(QStringLiteral(R"(SELECT DISTINCT "Number" FROM "internal_numbers"
                                                  WHERE LENGTH("Number") = ? AND "Number" >= ? ORDER BY "Number")"),
                                {static_cast<int>(candidate.size()), candidate});
    // The candidate moves up as long as each row equals it; the first gap ends the loop. From 0198
    // with 0198, 0199 and 0201 taken it becomes 0199, then 0200, and the row 0201 stops it there.
    // This relies on the rows being sorted and distinct.
    while (q.next()) {
        const QString taken = q.value(0).toString();
        if (taken != candidate)
            break;
        // Add one, keeping the width; a carry out of the first digit widens the number.
        int i = static_cast<int>(candidate.size()) - 1;
        // Trailing nines turn to zero and the digit before them goes up: 0199 becomes 0200. For
        // 999 no digit is left, i ends at -1 and the result is 1000.
        while (i >= 0 && candidate[i] == u'9')
            candidate[i--] = u'0';
        if (i < 0)
            return AllocString(u'1' + candidate);
        candidate[i] = QChar(candidate[i].unicode() + 1);
    }
    return AllocString(candidate);
}

} // namespace ZConfigStore::ZUsers
