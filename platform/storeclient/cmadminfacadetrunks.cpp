// The trunk and number-range views of the admin facade, the public numbers that depend on a trunk
// or that a change of ranges would abandon, and the check of a link address. Ranges are compared
// with the numbers, never expanded: every range and every public number is read once.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmnumbercoverage.h"
#include "platform/storeclient/cmnetaddress.h"
#include "platform/storeclient/cmpublicnumberentry.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmzsqlmapper.h"
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace ZConfigStore::ZAdmin {
namespace {

using ZPortBundle::CMNumberRangeAdminViewEntry;

// A range from a view row, each field read by its index in the view's field order.
template <typename Get> CMNumberRangeSpec SpecFrom(Get value)
{
    // The getter maps a field index to a QVariant, so the same code reads a live query row and an
    // edited row held in memory, and both give specs that compare alike.
    CMNumberRangeSpec spec;
    spec.NumberType = value(CMNumberRangeAdminViewEntry::NumberType).toInt();
    spec.CountryCode = value(CMNumberRangeAdminViewEntry::CountryCode).toString();
    spec.AreaCode = value(CMNumberRangeAdminViewEntry::AreaCode).toString();
    spec.HeadNumber = value(CMNumberRangeAdminViewEntry::HeadNumber).toString();
    spec.TailNumberStart = value(CMNumberRangeAdminViewEntry::TailNumberStart).toString();
    spec.TailNumberEnd = value(CMNumberRangeAdminViewEntry::TailNumberEnd).toString();
    spec.Realm = value(CMNumberRangeAdminViewEntry::Realm).toString();
    return spec;
}

// The search stops at the first covering range. An empty list covers nothing and gives false.
bool CoveredByAny(const QString& number, const std::vector<CMNumberRangeSpec>& ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const CMNumberRangeSpec& r) { return CMIsPublicNumberCoveredByRange(number, r); });
}

// A public number a range covers, with its row as read (CMPublicNumberEntry's fields).
struct CoveredNumber {
    int id;
    QString number;
    QVariantList row;
};

// Every public number the ranges cover, in key order.
std::vector<CoveredNumber> CoveredPublicNumbers(const std::shared_ptr<CMSession>& s, const std::vector<CMNumberRangeSpec>& ranges)
{
    std::vector<CoveredNumber> covered;
    // Without ranges nothing can be covered, so the table of public numbers is not read at all.
    if (ranges.empty())
        return covered;
    const CMZTableDef& def = ZUsers::CMPublicNumberEntry::Definition();
    CMOrderByList order;
    order.Add(L"PublicNumberID");
    // The query takes no filter because coverage is decided in code by
    // CMIsPublicNumberCoveredByRange; rows that no range covers are dropped in the callback.
    CMZSqlMapper::SelectRows(s, def, QString(), {}, order, [&](const QSqlQuery& q) {
        const QString number = q.value(ZUsers::CMPublicNumberEntry::Number).toString();
        if (!CoveredByAny(number, ranges))
            return;
        QVariantList row;
        // The fields are copied in definition order, so an index into the row list means the same
        // field as in CMPublicNumberEntry.
        for (size_t f = 0; f < def.fields.size(); ++f)
            row << q.value(static_cast<int>(f));
        covered.push_back({q.value(ZUsers::CMPublicNumberEntry::PublicNumberID).toInt(), number, std::move(row)});
    });
    return covered;
}

bool WellFormedHost(const QString& text)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    if (CMNetAddress::Parse(text))
        return true;
    static const QRegularExpression host(
        QStringLiteral("^(?=.*[A-Za-z])([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return host.match(text).hasMatch();
}

// Host names compare without regard to case and a trailing dot; addresses by their value.
bool SameHost(const QString& a, const QString& b)
{
    // The value set here counts when both texts are addresses; if either is a name, the comparison
    // falls through to the text form below.
    bool equal = false;
    if (CMNetAddress::BothAddresses(a, b, &equal))
        return equal;
    // One trailing dot is dropped after trimming, so "PBX.example.com. " and "pbx.example.com" are
    // the same host.
    auto plain = [](QString h) {
        h = h.trimmed();
        if (h.endsWith(u'.'))
            h.chop(1);
        return h;
    };
    return plain(a).compare(plain(b), Qt::CaseInsensitive) == 0;
}

} // namespace

ZPortBundle::CMTrunkAdminView1PrimaryCollection CMAdminFacade::GetTrunkAdminView1() const
{
    // PortID comes last to settle the order of rows that share both the bundle name and the trunk
    // name.
    CMOrderByList order;
    order.Add(L"PortBundleName");
    order.Add(L"Name");
    order.Add(L"PortID");
    return ZPortBundle::CMTrunkAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), ZPortBundle::CMTrunkAdminView1Entry::Definition(), QString(), {}, order));
}

ZPortBundle::CMNumberRangeAdminView1PrimaryCollection CMAdminFacade::GetNumberRangeAdminView1() const
{
    CMOrderByList order;
    order.Add(L"PortNumberRangeID");
    return ZPortBundle::CMNumberRangeAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), CMNumberRangeAdminViewEntry::Definition(), QString(), {}, order));
}

// The view is the set of ranges as the caller wants it, compared with the ranges stored now. A
// number is abandoned when a removed range covers it and no range of the view does. If stored
// range 1 covers 100 to 199, range 2 covers 150 to 249 and the view lacks range 1, the numbers 100
// to 149 are abandoned and 150 to 199 are not.
CMZIntList CMAdminFacade::GetAbandonedPublicNumbersByNumberRangeList(
    const ZPortBundle::CMNumberRangeAdminView1PrimaryCollection& view, std::vector<QVariantList>* read) const
{
    auto s = SessionOrThrow();
    CMZIntList abandoned;
    // The ranges the caller removed: the stored ones its view lacks.
    QSet<int> kept;
    std::vector<CMNumberRangeSpec> after;
    const int count = view.get_Count();
    after.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto row = view.get_Item(i);
        // A row without an ID cannot match a stored range, but its range still goes into the list
        // below and can keep a number from being abandoned.
        if (!row.get_IsPortNumberRangeIDNull())
            kept.insert(row.get_PortNumberRangeID());
        const auto data = row.Data();
        after.push_back(SpecFrom([&](int f) { return data->Value(f); }));
    }
    std::vector<CMNumberRangeSpec> removed;
    CMZSqlMapper::SelectRows(s, CMNumberRangeAdminViewEntry::Definition(), QString(), {}, CMOrderByList(), [&](const QSqlQuery& q) {
        if (kept.contains(q.value(CMNumberRangeAdminViewEntry::PortNumberRangeID).toInt()))
            return;
        removed.push_back(SpecFrom([&](int f) { return q.value(f); }));
    });
    // The IDs and the rows in read are appended together, so they stand in the same order, that of
    // the key. The row is moved out, which is fine because the list is a temporary of this loop. A
    // null read skips the rows.
    for (CoveredNumber& c : CoveredPublicNumbers(s, removed))
        if (!CoveredByAny(c.number, after)) {
            abandoned.Add(c.id);
            if (read)
                read->push_back(std::move(c.row));
        }
    return abandoned;
}

// Gives the IDs, as text, of the numbers that would lose their last covering trunk with this one.
// If this trunk covers 100 to 199 and another covers 150 to 249, only numbers from 100 to 149 are
// returned. A port without ranges gives an empty list.
CMZStringList CMAdminFacade::GetDependantPublicNumbersByPort(int portId, std::vector<QVariantList>* read) const
{
    auto s = SessionOrThrow();
    // A number another trunk still covers stays with that trunk.
    std::vector<CMNumberRangeSpec> own, others;
    CMZSqlMapper::SelectRows(s, CMNumberRangeAdminViewEntry::Definition(), QString(), {}, CMOrderByList(), [&](const QSqlQuery& q) {
        // The split is by trunk, so two overlapping ranges of this trunk do not save a number:
        // both land in own.
        auto& into = q.value(CMNumberRangeAdminViewEntry::PortID).toInt() == portId ? own : others;
        into.push_back(SpecFrom([&](int f) { return q.value(f); }));
    });
    CMZStringList ids;
    for (CoveredNumber& c : CoveredPublicNumbers(s, own))
        if (!CoveredByAny(c.number, others)) {
            ids.Add(QString::number(c.id));
            if (read)
                read->push_back(std::move(c.row));
        }
    return ids;
}

// The outcome is in answer, while the return value is 0 on every path: 2 for a malformed address,
// 4 for this store's server or the remote server of another link, 1 for a server of a connected
// site, 3 when nothing matches. The first match wins, so an address used both by a link and by a
// site gives 4.
int CMAdminFacade::CheckLinkAddress(const wchar_t* address, int& answer, int exceptPortId) const
{
    auto s = SessionOrThrow();
    const QString text = FromWide(address).trimmed();
    if (!WellFormedHost(text)) {
        answer = 2;
        return 0;
    }
    if (SameHost(text, s->ServerName())) {
        answer = 4;
        return 0;
    }
    // The addresses are compared in code because SameHost also equates spellings that differ in
    // case, trailing dot or address notation. Leaving out exceptPortId keeps a link's own stored
    // address from matching itself.
    QSqlQuery links = s->Exec(QStringLiteral("SELECT p.\"RemoteServer\" FROM \"ports\" p JOIN \"port_bundles\" b "
                                             "ON b.\"PortBundleID\" = p.\"PortBundleID\" "
                                             "WHERE b.\"PortBundleType\" = 16 AND p.\"RemoteServer\" IS NOT NULL AND p.\"PortID\" <> ?"),
                              {exceptPortId});
    while (links.next()) {
        if (SameHost(text, links.value(0).toString())) {
            answer = 4;
            return 0;
        }
    }
    QSqlQuery sites = s->Exec(QStringLiteral("SELECT \"MasterServer\", \"StandbyServer\" FROM \"connected_sites\" WHERE \"IsLocalSite\" = 0"));
    while (sites.next()) {
        for (int column : {0, 1}) {
            // A NULL column reads as an empty string, so a site without one of its servers is
            // skipped for that column.
            const QString server = sites.value(column).toString();
            if (!server.isEmpty() && SameHost(text, server)) {
                answer = 1;
                return 0;
            }
        }
    }
    answer = 3;
    return 0;
}

} // namespace ZConfigStore::ZAdmin

namespace ZConfigStore::ZAdmin {

// Whether a public number is configured on a trunk, and which trunks carry a list of numbers: the
// same coverage rule, every range read once.
namespace {

// A trunk appears once for each of its ranges, paired with its name. Sorting by name here fixes
// the order of the names that TrunksCoveringNumbers joins.
std::vector<std::pair<QString, CMNumberRangeSpec>> TrunkRanges(const std::shared_ptr<CMSession>& s)
{
    std::vector<std::pair<QString, CMNumberRangeSpec>> ranges;
    CMOrderByList order;
    order.Add(L"PortName");
    order.Add(L"PortNumberRangeID");
    CMZSqlMapper::SelectRows(s, CMNumberRangeAdminViewEntry::Definition(), QString(), {}, order, [&](const QSqlQuery& q) {
        ranges.emplace_back(q.value(CMNumberRangeAdminViewEntry::PortName).toString(), SpecFrom([&](int f) { return q.value(f); }));
    });
    return ranges;
}

} // namespace

BOOL CMAdminFacade::IsPublicNumberConfiguredOnTrunk(const wchar_t* number) const
{
    const QString text = FromWide(number);
    // The first covering range settles the answer; without any ranges the result is FALSE.
    for (const auto& [trunk, range] : TrunkRanges(SessionOrThrow()))
        if (CMIsPublicNumberCoveredByRange(text, range))
            return TRUE;
    return FALSE;
}

QStringList CMAdminFacade::TrunksCoveringNumbers(const QStringList& numbers) const
{
    const auto ranges = TrunkRanges(SessionOrThrow());
    QStringList out;
    out.reserve(numbers.size());
    // The output has one entry per input number, in the same order, so callers can match them by
    // index. A number covered by two ranges of trunk A and one of trunk B gives "A, B"; an
    // uncovered number gives an empty string.
    for (const QString& number : numbers) {
        QStringList trunks;
        for (const auto& [trunk, range] : ranges)
            if (!trunks.contains(trunk) && CMIsPublicNumberCoveredByRange(number, range))
                trunks << trunk;
        out << trunks.join(QStringLiteral(", "));
    }
    return out;
}

} // namespace ZConfigStore::ZAdmin
