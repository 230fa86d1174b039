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
    if (!out)
        return FALSE;
    return ReadChangeLog(from, to, [out](ChangeLogRecord&& r) { out->push_back(std::move(r)); });
}

BOOL CAccessCDS::ReadChangeLog(COleDateTime from, COleDateTime to, const std::function<void(ChangeLogRecord&&)>& each)
{
    if (from.GetStatus() == COleDateTime::invalid || to.GetStatus() == COleDateTime::invalid)
        return FALSE;
    return CaptureStandard([&] {
        EnsureAdminFacade();
        CString kindName;
        int kindOf = -1;
        m_adminFacade.ReadChangeLog(
            CMZDateTime(from.GetYear(), from.GetMonth(), from.GetDay()), CMZDateTime(to.GetYear(), to.GetMonth(), to.GetDay()),
            [&](const CMChangeLogEntry& e) {
                ChangeLogRecord r;
                if (e.get_IsDateNull()) {
                    r.Date.SetStatus(COleDateTime::invalid);
                } else {
                    const QDateTime& d = e.get_Date().Value();
                    int y = 0, m = 0, day = 0;
                    d.date().getDate(&y, &m, &day);
                    const QTime t = d.time();
                    r.Date = COleDateTime(y, m, day, t.hour(), t.minute(), t.second());
                }
                // The entry's own texts are shared, not copied through the library's wide strings.
                r.User = CString(e.m_user);
                r.ItemName = CString(e.m_itemName);
                if (e.get_Kind() != kindOf) {
                    kindOf = e.get_Kind();
                    ConvertStoreString(&kindName, e.get_KindLocalizedPTR());
                }
                r.KindLocalized = kindName;
                r.OriginalValue = CString(e.m_original);
                r.ModifiedValue = CString(e.m_modified);
                each(std::move(r));
            });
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
