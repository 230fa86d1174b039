// The trunk-group and routing-table views of the admin facade.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmexception.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtimesliceentry.h"
#include "platform/storeclient/cmzsqlmapper.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace ZConfigStore::ZAdmin {

// Reads trunk groups, the routing table and the time slices of routed numbers for the admin views.
// The routing reads share RoutingTableFields, which decides whether the day and minute fields are
// read with each row. A caller that leaves them out can fetch the slices through ReadTimeSlices,
// which hands them one at a time to a callback. ReadInOneSnapshot passes a group of such reads on
// to the session.
ZPortBundle::CMTrunkGroupAdminView1PrimaryCollection CMAdminFacade::GetTrunkGroupAdminView1() const
{
    CMOrderByList order;
    order.Add(L"Name");
    return ZPortBundle::CMTrunkGroupAdminView1PrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), ZPortBundle::CMTrunkGroupAdminView1Entry::Definition(), QString(), {}, order));
}

namespace {

// The view's fields to read: every one, or all but those it makes of the routed number's slices.
const std::vector<int>& RoutingTableFields(bool days)
{
    using V = ZPortBundle::CMRoutingTableAdminView1Entry;
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. Going through the definition means a field added to the view is read
    // without a change here.
    static const std::vector<int> withoutDays = [] {
        std::vector<int> fields;
        for (int f = 0; f < static_cast<int>(V::Definition().fields.size()); ++f)
            if (f != V::DayOfWeek && f != V::StartMinOfDay && f != V::EndMinOfDay)
                fields.push_back(f);
        return fields;
    }();
    // Left empty on purpose: to the mapper, no field list means all fields.
    static const std::vector<int> every;
    return days ? every : withoutDays;
}

} // namespace

ZPortBundle::CMRoutingTableAdminView1PrimaryCollection CMAdminFacade::GetRoutingTableAdminView1(int routedNumberId, bool days) const
{
    return ZPortBundle::CMRoutingTableAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), ZPortBundle::CMRoutingTableAdminView1Entry::Definition(),
                             QStringLiteral("\"RoutedNumbersEntryID\" = ?"), {routedNumberId}, CMOrderByList(), RoutingTableFields(days)));
}

// Gives two lists from one call: automatic is replaced by the automatic routing table, sorted by
// name, and the routing table itself is returned, sorted by trunk group name and then priority.
// They come from two queries, run one after the other.
ZPortBundle::CMRoutingTableAdminView1PrimaryCollection
CMAdminFacade::GetRoutingTableAdminView2(ZPortBundle::CMAutomaticRoutingTableAdminViewPrimaryCollection& automatic, bool days) const
{
    auto session = SessionOrThrow();
    CMOrderByList byName;
    byName.Add(L"Name");
    automatic = ZPortBundle::CMAutomaticRoutingTableAdminViewPrimaryCollection(
        CMZSqlMapper::Select(session, ZPortBundle::CMAutomaticRoutingTableAdminViewEntry::Definition(), QString(), {}, byName));
    CMOrderByList order;
    order.Add(L"PortBundleName");
    order.Add(L"Priority");
    return ZPortBundle::CMRoutingTableAdminView1PrimaryCollection(CMZSqlMapper::Select(
        session, ZPortBundle::CMRoutingTableAdminView1Entry::Definition(), QString(), {}, order, RoutingTableFields(days)));
}

ZPortBundle::CMRoutingTableAdminView1PrimaryCollection CMAdminFacade::GetRoutingTableRestrictedTo(int field, const QVariantList& keys) const
{
    using V = ZPortBundle::CMRoutingTableAdminView1Entry;
    // The field serves as an index into the definition and its name goes into the SQL text, so
    // anything but these three restrictions is refused before it is used.
    if (field != V::UserRestriction && field != V::GroupRestriction && field != V::LocationRestriction)
        throw CMException(QStringLiteral("ArgumentException"), QStringLiteral("A routed number is restricted by its user, group or location."));
    CMOrderByList order;
    order.Add(L"PortBundleName");
    order.Add(L"Priority");
    order.Add(L"RoutedNumbersEntryID");
    // Stays in force when keys is empty, so no keys means no rows. An empty condition would read
    // the whole table instead.
    QString where = QStringLiteral("1 = 0");
    if (!keys.isEmpty())
        where = QStringLiteral("%1 IN (%2)")
                    .arg(CMZSqlMapper::Quote(V::Definition().fields[static_cast<size_t>(field)].name),
                         QStringList(keys.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return ZPortBundle::CMRoutingTableAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), V::Definition(), where, keys, order, RoutingTableFields(false)));
}

// Calls each once per slice, in EntryID order, while the query is still being read. A
// routedNumberId of 0 reads the slices of all routed numbers.
void CMAdminFacade::ReadTimeSlices(int routedNumberId, const std::function<void(int routedNumberId, int day, int start, int end)>& each) const
{
    using S = ZPortBundle::CMTimeSliceEntry;
    const CMZTableDef& def = S::Definition();
    const auto column = [&def](int field) { return CMZSqlMapper::Quote(def.fields[static_cast<size_t>(field)].name); };
    // A slice's day and times come as one number (day, then four digits each): a whole table of
    // slices is read mostly in the values handed over, and this hands over half as many. A slice
    // whose numbers do not fit that (another writer's) comes as its three columns instead, as stored.
    constexpr int kDay = 100000000, kStart = 10000;
    const QString day = column(S::DayOfWeek), start = column(S::StartMinOfDay), end = column(S::EndMinOfDay);
    // The limits keep the packed number within a 32-bit int: the largest, day 20 with 9999 and
    // 9999, is 2099999999, while day 21 with the same times would be 2199999999 and overflow.
    const QString packs = QStringLiteral("%1 BETWEEN 0 AND 20 AND %2 BETWEEN 0 AND %4 AND %3 BETWEEN 0 AND %4").arg(day, start, end).arg(kStart - 1);
    // Each arg call fills the lowest markers still open, so the calls must follow the numbering %1
    // to %8. The text in packs has had its own markers filled already.
    QString sql = QStringLiteral("SELECT %1, CASE WHEN %2 THEN %3 * %4 + %5 * %6 + %7 END, CASE WHEN %2 THEN NULL ELSE %3 END, "
                                 "CASE WHEN %2 THEN NULL ELSE %5 END, CASE WHEN %2 THEN NULL ELSE %7 END FROM %8")
                      .arg(column(S::RoutedNumbersEntryID), packs, day)
                      .arg(kDay)
                      .arg(start)
                      .arg(kStart)
                      .arg(end, CMZSqlMapper::Quote(def.table));
    if (routedNumberId)
        sql += QStringLiteral(" WHERE %1 = ?").arg(column(S::RoutedNumbersEntryID));
    sql += QStringLiteral(" ORDER BY ") + column(S::EntryID);
    // The bind list is chosen by the same test as the WHERE clause above; the two must change
    // together, or marks and values no longer match.
    QSqlQuery q = SessionOrThrow()->Exec(sql, routedNumberId ? QVariantList{routedNumberId} : QVariantList());
    // A number past what the console holds reads as the nearest it holds.
    const auto held = [&q](int at) {
        // Clamped as a 64-bit number before the cast: 3000000000 becomes 2147483647 instead of
        // wrapping to a negative.
        return static_cast<int>(std::clamp<qlonglong>(q.value(at).toLongLong(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    while (q.next()) {
        // The packed column is null when a number is out of range, and also when one is null, as
        // the range test is not true then. A null column reaches the callback as 0.
        if (q.isNull(1)) {
            each(q.value(0).toInt(), held(2), held(3), held(4));
            continue;
        }
        const int times = q.value(1).toInt();
        // Day 3 from minute 480 to 1020 arrives as 304801020: divided by kDay it gives 3, divided
        // by kStart 30480, whose remainder by 10000 is 480, and the remainder by kStart is 1020.
        each(q.value(0).toInt(), times / kDay, times / kStart % (kDay / kStart), times % kStart);
    }
}

void CMAdminFacade::ReadInOneSnapshot(const std::function<void()>& reads) const
{
    SessionOrThrow()->ReadInOneSnapshot(reads);
}

} // namespace ZConfigStore::ZAdmin
