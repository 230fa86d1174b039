#include "platform/storeclient/cmreportingfacade.h"
#include "platform/storeclient/cmzchangelog.h"
#include "platform/storeclient/cmglobalconfigitems.h"
#include "platform/storeclient/cmroles.h"
#include "platform/storeclient/cmsession.h"
#include "platform/storeclient/cmtransactionscope.h"

namespace ZConfigStore::ZReporting {
namespace {

const wchar_t* const Reporting = L"Reporting";
const wchar_t* const Reseller = L"Reseller";
const wchar_t* const Report = L"Report";

// The reporting settings are named items; the role check is reporting's, not the server's.
ZAdmin::CMGlobalConfigItems Items(const std::shared_ptr<CMSession>& s)
{
    return ZAdmin::CMGlobalConfigItems(std::make_shared<CMZFacadeData>("CMGlobalConfigItems", s));
}

void Write(const std::shared_ptr<CMSession>& s, const wchar_t* subsection, const wchar_t* name, const QString& value)
{
    s->RequireRole(CMRoleReporting);
    QSqlQuery old = s->Exec(QStringLiteral("SELECT \"Value\" FROM \"global_config_items\" WHERE \"Section\" = ? AND \"Subsection\" = ? AND \"Name\" = ?"),
                            {CMObject::FromWide(Reporting), CMObject::FromWide(subsection), CMObject::FromWide(name)});
    const QVariant before = old.next() ? old.value(0) : QVariant();
    old.finish();
    s->Exec(QStringLiteral("INSERT INTO \"global_config_items\" (\"Section\", \"Subsection\", \"Name\", \"Value\") VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (\"Section\", \"Subsection\", \"Name\") DO UPDATE SET \"Value\" = excluded.\"Value\""),
            {CMObject::FromWide(Reporting), CMObject::FromWide(subsection), CMObject::FromWide(name), value});
    CMZChangeLog::AppendItem(*s, CMObject::FromWide(Reporting), CMObject::FromWide(subsection), CMObject::FromWide(name), before, value);
}

} // namespace

CMResellerList CMReportingFacade::GetCompleteResellerList() const
{
    const auto items = Items(SessionOrThrow());
    CMResellerList list;
    wchar_t* id = items.ReadGlobalConfigStringItemPTR(Reporting, Reseller, L"ID");
    if (id) {
        CMResellerEntry entry;
        GuidFromString(id, &entry.id);
        wchar_t* email = items.ReadGlobalConfigStringItemPTR(Reporting, Reseller, L"EMail");
        entry.email = FromWide(email);
        ReleaseString(email);
        list.Add(entry);
    }
    ReleaseString(id);
    return list;
}

int CMReportingFacade::GetDayOfReport() const
{
    return Items(SessionOrThrow()).ReadGlobalConfigIntItem(Reporting, Report, L"Day", 1);
}

void CMReportingFacade::SetResellerEMail(const GUID& resellerId, const wchar_t* email)
{
    auto s = SessionOrThrow();
    CMTransactionScope scope(s);
    Write(s, Reseller, L"ID", QString::fromStdWString(GuidToString(resellerId)));
    Write(s, Reseller, L"EMail", FromWide(email));
    scope.Complete();
}

void CMReportingFacade::SetDayOfReport(int day)
{
    auto s = SessionOrThrow();
    if (day < 1 || day > 31)
        throw CMException(QStringLiteral("ArgumentOutOfRangeException"), QStringLiteral("The day of report must lie between 1 and 31."));
    CMTransactionScope scope(s);
    Write(s, Report, L"Day", QString::number(day));
    scope.Complete();
}

} // namespace ZConfigStore::ZReporting
