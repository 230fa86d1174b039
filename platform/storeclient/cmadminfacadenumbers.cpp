// The number-mapping view and the checks on public numbers of the admin facade.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <QSqlQuery>

namespace ZConfigStore::ZAdmin {

// Reads the number-mapping view and answers questions about who holds a number. Both mapping reads
// pass their rows through WithTrunks, which fills the Trunks field after the select. Ownership
// runs through the internal number: a public number is owned when the internal number it points to
// has a user or a group, and the single and the bulk check use the same rule.
CMNumberMappingAdminViewPrimaryCollection CMAdminFacade::GetNumberMappingsAdminView1() const
{
    CMOrderByList order;
    order.Add(L"PublicNumber");
    order.Add(L"PublicNumberID");
    return WithTrunks(CMNumberMappingAdminViewPrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), CMNumberMappingAdminViewEntry::Definition(), QString(), {}, order)));
}

CMNumberMappingAdminViewPrimaryCollection CMAdminFacade::WithTrunks(CMNumberMappingAdminViewPrimaryCollection rows) const
{
    // One entry per row, in row order, with repeated and empty numbers kept: the answer is matched
    // to the rows by position alone, in a single lookup for all of them.
    QStringList numbers;
    for (int i = 0; i < rows.get_Count(); ++i)
        numbers << rows.get_Item(i).Data()->Value(CMNumberMappingAdminViewEntry::PublicNumber).toString();
    const QStringList trunks = TrunksCoveringNumbers(numbers);
    // Relies on TrunksCoveringNumbers giving an entry for each number asked, in the same order.
    for (int i = 0; i < rows.get_Count(); ++i)
        rows.get_Item(i).Data()->Put(CMNumberMappingAdminViewEntry::Trunks, trunks[i]);
    return rows;
}

CMNumberMappingAdminViewPrimaryCollection CMAdminFacade::GetNumberMappingAdminView1(int publicNumberId) const
{
    return WithTrunks(CMNumberMappingAdminViewPrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), CMNumberMappingAdminViewEntry::Definition(), QStringLiteral("\"PublicNumberID\" = ?"), {publicNumberId})));
}

// If the number is stored more than once, the owned row with the lowest PublicNumberID decides.
void CMAdminFacade::GetPublicNumberOwner(const wchar_t* number, bool& userFlag, bool& groupFlag, int& id, QString* name) const
{
    // Exact: the number as it is stored, owned through its internal number.
    QSqlQuery q = SessionOrThrow()->Exec(
        QStringLiteral(R"(SELECT i."UserID", i."GroupID", COALESCE(g."Name", u."Name")
                          FROM "public_numbers" p JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
                          LEFT JOIN "users" u ON u."UserID" = i."UserID" LEFT JOIN "groups" g ON g."GroupID" = i."GroupID"
                          WHERE p."Number" = ? AND (i."UserID" IS NOT NULL OR i."GroupID" IS NOT NULL)
                          ORDER BY p."PublicNumberID")"),
        {FromWide(number)});
    // Without an owner the output parameters keep what the caller put in them, so they need a
    // start value before the call.
    if (!q.next())
        return;
    // A group goes before a user: with UserID 5 and GroupID 9 on the internal number, groupFlag is
    // true, userFlag false and id 9. The COALESCE in the query prefers the group's name to match.
    groupFlag = !q.value(1).isNull();
    userFlag = !groupFlag;
    id = groupFlag ? q.value(1).toInt() : q.value(0).toInt();
    if (name)
        *name = q.value(2).toString();
}

QSet<QString> CMAdminFacade::GetOwnedPublicNumbers(const QStringList& numbers) const
{
    QSet<QString> owned;
    // Returns before any SQL is built, because PostgreSQL rejects an empty IN ().
    if (numbers.isEmpty())
        return owned;
    QStringList marks;
    QVariantList binds;
    // Marks and values grow together: three numbers give "?, ?, ?" and three binds in the same
    // order.
    for (const QString& n : numbers) {
        marks << QStringLiteral("?");
        binds << n;
    }
    QSqlQuery q = SessionOrThrow()->Exec(
        QStringLiteral(R"(SELECT DISTINCT p."Number" FROM "public_numbers" p
                          JOIN "internal_numbers" i ON i."InternalNumberID" = p."InternalNumberID"
                          WHERE (i."UserID" IS NOT NULL OR i."GroupID" IS NOT NULL) AND p."Number" IN (%1))")
            .arg(marks.join(QStringLiteral(", "))),
        binds);
    while (q.next())
        owned.insert(q.value(0).toString());
    return owned;
}

// Fax numbers are left out: a conference user with three internal numbers, one of them for fax,
// counts as two rooms.
int CMAdminFacade::GetNumberOfConferenceRooms() const
{
    // Every internal number of a conference user is a room.
    QSqlQuery q = SessionOrThrow()->Exec(
        QStringLiteral(R"(SELECT COUNT(*) FROM "internal_numbers" i JOIN "users" u ON u."UserID" = i."UserID"
                          WHERE u."ConferenceUser" <> 0 AND i."IsFaxNumber" = 0)"));
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace ZConfigStore::ZAdmin
