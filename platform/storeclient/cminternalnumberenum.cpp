#include "platform/storeclient/cminternalnumberenum.h"

namespace ZConfigStore::ZUsers {

void CMInternalNumberEnum::ExecuteNumberFilter(const wchar_t* number, const CMOrderByList& order)
{
    ExecuteFieldFilter(CMInternalNumberEntry::Number, number ? QVariant(FromWide(number)) : QVariant(), order);
}

void CMInternalNumberEnum::ExecuteNumbersFilter(const QStringList& numbers)
{
    if (numbers.isEmpty()) {
        ExecuteWhere(QStringLiteral("1 = 0"), {}, CMOrderByList());
        return;
    }
    QStringList marks;
    QVariantList binds;
    for (const QString& n : numbers) {
        marks << QStringLiteral("?");
        binds << n;
    }
    ExecuteWhere(QStringLiteral(R"("Number" IN (%1))").arg(marks.join(QStringLiteral(", "))), binds, CMOrderByList());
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
    ExecuteNumberFilter(number);
    return Count() == 0 ? TRUE : FALSE;
}

} // namespace ZConfigStore::ZUsers
