// The trunk-group and routing-table views of the admin facade.
#include "platform/storeclient/cmadminfacade.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtimesliceentry.h"
#include "platform/storeclient/cmzsqlmapper.h"

namespace ZConfigStore::ZAdmin {

ZPortBundle::CMTrunkGroupAdminView1PrimaryCollection CMAdminFacade::GetTrunkGroupAdminView1() const
{
    CMOrderByList order;
    order.Add(L"Name");
    return ZPortBundle::CMTrunkGroupAdminView1PrimaryCollection(CMZSqlMapper::Select(
        SessionOrThrow(), ZPortBundle::CMTrunkGroupAdminView1Entry::Definition(), QString(), {}, order));
}

ZPortBundle::CMRoutingTableAdminView1PrimaryCollection CMAdminFacade::GetRoutingTableAdminView1(int routedNumberId) const
{
    return ZPortBundle::CMRoutingTableAdminView1PrimaryCollection(
        CMZSqlMapper::Select(SessionOrThrow(), ZPortBundle::CMRoutingTableAdminView1Entry::Definition(),
                             QStringLiteral("\"RoutedNumbersEntryID\" = ?"), {routedNumberId}));
}

ZPortBundle::CMRoutingTableAdminView1PrimaryCollection
CMAdminFacade::GetRoutingTableAdminView2(ZPortBundle::CMAutomaticRoutingTableAdminViewPrimaryCollection& automatic) const
{
    auto session = SessionOrThrow();
    CMOrderByList byName;
    byName.Add(L"Name");
    automatic = ZPortBundle::CMAutomaticRoutingTableAdminViewPrimaryCollection(
        CMZSqlMapper::Select(session, ZPortBundle::CMAutomaticRoutingTableAdminViewEntry::Definition(), QString(), {}, byName));
    CMOrderByList order;
    order.Add(L"PortBundleName");
    order.Add(L"Priority");
    return ZPortBundle::CMRoutingTableAdminView1PrimaryCollection(
        CMZSqlMapper::Select(session, ZPortBundle::CMRoutingTableAdminView1Entry::Definition(), QString(), {}, order));
}

void CMAdminFacade::ReadTimeSlices(int routedNumberId, const std::function<void(const QSqlQuery& row)>& each) const
{
    const CMZTableDef& def = ZPortBundle::CMTimeSliceEntry::Definition();
    const QString column = CMZSqlMapper::Quote(def.fields[ZPortBundle::CMTimeSliceEntry::RoutedNumbersEntryID].name);
    using S = ZPortBundle::CMTimeSliceEntry;
    CMZSqlMapper::SelectRows(SessionOrThrow(), def, routedNumberId ? column + QStringLiteral(" = ?") : QString(),
                             routedNumberId ? QVariantList{routedNumberId} : QVariantList(), CMOrderByList(), each,
                             {S::RoutedNumbersEntryID, S::DayOfWeek, S::StartMinOfDay, S::EndMinOfDay});
}

} // namespace ZConfigStore::ZAdmin
