// The change log through the admin facade: its periods, the entries of a span of days and the
// names of the kinds of change.
#include "store/accesscds.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

namespace {

constexpr int ChangeLogKinds = 13;

COleDateTime ChangeLogDay(const CMZDateTime& d)
{
    return COleDateTime(d.get_Year(), d.get_Month(), d.get_Day(), 0, 0, 0);
}

} // namespace

BOOL CAccessCDS::GetChangeLogPeriods(std::vector<ChangeLogPeriodRecord>* out, int maxCount)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const CMChangeLogPeriodList periods = m_adminFacade.GetChangeLogPeriods();
        const int n = periods.get_Count();
        for (int i = std::max(0, n - std::max(maxCount, 0)); i < n; ++i) {
            const CMChangeLogPeriod p = periods.get_Item(i);
            out->push_back({ChangeLogDay(p.get_PeriodBegin()), ChangeLogDay(p.get_PeriodEnd())});
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetChangeLog(COleDateTime from, COleDateTime to, std::list<ChangeLogRecord>* out)
{
    if (!out || from.GetStatus() == COleDateTime::invalid || to.GetStatus() == COleDateTime::invalid)
        return FALSE;
    return CaptureStandard([&] {
        EnsureAdminFacade();
        const CMChangeLogCollection entries = m_adminFacade.GetChangeLog(CMZDateTime(from.GetYear(), from.GetMonth(), from.GetDay()),
                                                                         CMZDateTime(to.GetYear(), to.GetMonth(), to.GetDay()));
        for (int i = 0; i < entries.get_Count(); ++i) {
            const CMChangeLogEntry e = entries.get_Item(i);
            ChangeLogRecord r;
            if (e.get_IsDateNull()) {
                r.Date.SetStatus(COleDateTime::invalid);
            } else {
                const CMZDateTime d = e.get_Date();
                r.Date = COleDateTime(d.get_Year(), d.get_Month(), d.get_Day(), d.get_Hour(), d.get_Minute(), d.get_Second());
            }
            if (!e.get_IsUserNull())
                ConvertStoreString(&r.User, e.get_UserPTR());
            if (!e.get_IsItemNameNull())
                ConvertStoreString(&r.ItemName, e.get_ItemNamePTR());
            ConvertStoreString(&r.KindLocalized, e.get_KindLocalizedPTR());
            if (!e.get_IsOriginalValueNull())
                ConvertStoreString(&r.OriginalValue, e.get_OriginalValuePTR());
            if (!e.get_IsModifiedValueNull())
                ConvertStoreString(&r.ModifiedValue, e.get_ModifiedValuePTR());
            out->push_back(std::move(r));
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetChangeLogKindNames(std::vector<CString>* out)
{
    if (!out)
        return FALSE;
    out->clear();
    return CaptureStandard([&] {
        EnsureAdminFacade();
        CMChangeLogEntry entry = m_adminFacade.NewChangeLogEntry();
        for (int kind = 1; kind <= ChangeLogKinds; ++kind) {
            entry.set_Kind(kind);
            out->push_back(StoreText(entry.get_KindLocalizedPTR()));
        }
    }) ? TRUE : FALSE;
}
