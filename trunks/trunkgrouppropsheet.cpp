/*
 * Shows the property pages of one trunk group in a modal sheet and writes them back into the
 * record it was given. The constructor reads the record if that is still to be done, then loads
 * and adds the pages that TrunkGroupPageAt lists for the group's kind. DoModal runs the sheet and,
 * on OK, has SaveAll walk the same list to collect the pages. A failed read is only remembered in
 * the constructor; DoModal reports it.
 */
#include "trunks/trunkgrouppropsheet.h"

#include "console/msgbox.h"
#include "store/accesscds.h"
#include "trunks/trunkids.h"
#include "trunks/trunkkinds.h"
#include "trunks/trunktexts.h"

#include <QWidget>

namespace {
// Where the sheet stands relative to its own client area's corner.
constexpr int kOffsetX = 60;
constexpr int kOffsetY = 20;
} // namespace

CTrunkGroupPropSheet::CTrunkGroupPropSheet(UINT captionId, CWnd* parent, TrunkGroupRecord* record, CAccessCDS* access,
                                           BOOL recordLoaded, BOOL locationFixed)
    : CPropertySheet(captionId, parent), m_record(record), m_access(access)
{
    // With no record the sheet gets neither pages nor a title, and DoModal saves nothing.
    if (!record)
        return;
    // A caller that has already read the record passes recordLoaded, and its contents are shown as
    // they stand.
    if (access && !recordLoaded && !access->GetTrunkGroupData(record->PortBundleID, record)) {
        m_readFailed = TRUE;
        m_readError = WithoutTabs(access->GetLastErrorText());
        return;
    }
    const int kind = record->PortBundleType;
    for (int index = 0; index < kTrunkGroupPageColumns; ++index) {
        switch (TrunkGroupPageAt(kind, index)) {
        case IDD_TG_GENERAL:
            // Without a store this page is neither loaded nor added, yet SaveAll would still ask
            // it for its values; the test of m_access in DoModal keeps that from happening.
            if (!access)
                break;
            m_general.LoadFromRecord(*record, GetTrunkGroupTypeName(kind), access);
            AddPage(&m_general);
            break;
        case IDD_TG_PROVIDER:
            m_select.LoadFromRecord(*record, access);
            AddPage(&m_select);
            break;
        case IDD_TG_SIP:
            m_sip.LoadFromRecord(*record);
            // The SIP page needs this link to call MakeCustom on the select page when its settings
            // are edited. Both pages are members, so the pointers hold as long as the sheet does.
            m_sip.LinkSelectPage(&m_select);
            m_select.LinkSipPage(&m_sip);
            AddPage(&m_sip);
            break;
        case IDD_TG_ENUM:
            m_enum.LoadFromRecord(*record);
            AddPage(&m_enum);
            break;
        case IDD_TG_SIP_GATEWAY:
            m_gateway.LoadFromRecord(*record);
            AddPage(&m_gateway);
            break;
        case IDD_TG_ROUTING:
            m_routing.LoadFromRecord(*record, access);
            AddPage(&m_routing);
            break;
        case IDD_TG_RIGHTS:
            m_rights.LoadFromRecord(*record, access);
            AddPage(&m_rights);
            break;
        case IDD_TG_LOCATION:
            m_location.LoadFromRecord(*record, access, locationFixed);
            AddPage(&m_location);
            break;
        default:
            break;
        }
    }
    CString title;
    title.FormatMessage(LoadText(captionId), record->Name.GetString());
    SetTitle(title.GetString());
}

BOOL CTrunkGroupPropSheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    if (auto* w = static_cast<QWidget*>(GetSafeHwnd())) {
        // The client corner in screen coordinates plus the offsets: a corner at 100, 80 moves the
        // window to 160, 100.
        const QPoint corner = w->mapToGlobal(QPoint(0, 0));
        w->move(corner.x() + kOffsetX, corner.y() + kOffsetY);
    }
    return result;
}

bool CTrunkGroupPropSheet::SaveAll()
{
    // The pages write into a copy, so if one of them refuses its input, nothing the pages before
    // it wrote reaches the caller's record.
    TrunkGroupRecord copy = *m_record;
    const int kind = copy.PortBundleType;
    for (int index = 0; index < kTrunkGroupPageColumns; ++index) {
        bool ok = true;
        switch (TrunkGroupPageAt(kind, index)) {
        case IDD_TG_GENERAL: ok = m_general.SaveToRecord(copy); break;
        case IDD_TG_PROVIDER: ok = m_select.SaveToRecord(copy); break;
        case IDD_TG_SIP: ok = m_sip.SaveToRecord(copy); break;
        case IDD_TG_ENUM: ok = m_enum.SaveToRecord(copy); break;
        case IDD_TG_SIP_GATEWAY: ok = m_gateway.SaveToRecord(copy); break;
        case IDD_TG_ROUTING: ok = m_routing.SaveToRecord(copy); break;
        case IDD_TG_RIGHTS: ok = m_rights.SaveToRecord(copy); break;
        case IDD_TG_LOCATION: ok = m_location.SaveToRecord(copy); break;
        default: break;
        }
        if (!ok)
            return false;
    }
    *m_record = copy;
    return true;
}

INT_PTR CTrunkGroupPropSheet::DoModal()
{
    if (m_readFailed) {
        CMsgBox(nullptr).ShowErrorIdText(IDS_ERROR_CAPTION, m_readError);
        return IDCANCEL;
    }
    const INT_PTR result = CPropertySheet::DoModal();
    // Only the record the caller handed in is written, and only from pages that passed their checks.
    if (result == IDOK && m_access && m_record)
        SaveAll();
    return result;
}
