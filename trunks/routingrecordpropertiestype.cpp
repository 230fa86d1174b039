#include "trunks/routingrecordpropertiestype.h"

#include "console/util/siphelpers.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

namespace {

// A number filter within its length whose prefix form keeps what was typed: the store holds only
// the prefix, so digits after the wildcard would be saved as if never typed. A filter loaded and
// not edited is kept as it is.
void CheckNumberFilter(CDataExchange* pDX, int id, const CString& filter)
{
    DDV_MaxChars(pDX, filter, kRoutingFilterMax);
    if (!pDX->m_bSaveAndValidate || qmfc::IsLoadedText(pDX->m_pDlgWnd->GetDlgItemWidget(id), filter.q()))
        return;
    CString stored;
    bool dropped = false;
    NumberFilterToStore(&stored, filter, &dropped);
    if (dropped)
        RefuseInput(pDX, id, IDS_ROUTING_FILTER_NOT_KEPT);
}

} // namespace

CRoutingRecordPropertiesType::CRoutingRecordPropertiesType() : CRecordPage<RoutingTypeValues>(IDD_ROUTING_TYPE)
{
    m_noPrefix.LoadString(IDS_NO_PREFIX);
    m_table.Radio(IDC_ROUTING_ROUTE, &RoutingTypeValues::Mode, "Mode")
        .Field<CString>(IDC_ROUTING_ROUTE_FILTER, &RoutingTypeValues::RouteFilter, "RouteFilter", &DDX_Text,
                        [](CDataExchange* pDX, const CString& v) { CheckNumberFilter(pDX, IDC_ROUTING_ROUTE_FILTER, v); })
        .Field<CString>(IDC_ROUTING_BLOCK_FILTER, &RoutingTypeValues::BlockFilter, "BlockFilter", &DDX_Text,
                        [](CDataExchange* pDX, const CString& v) { CheckNumberFilter(pDX, IDC_ROUTING_BLOCK_FILTER, v); })
        .Field<CString>(IDC_ROUTING_PREFIX, &RoutingTypeValues::Prefix, "Prefix", &DDX_CBString,
                        [](CDataExchange* pDX, const CString& v) { DDV_MaxChars(pDX, v, kRoutingPrefixMax); })
        .Number(IDC_ROUTING_PRIORITY, &RoutingTypeValues::Priority, "Priority", 0, kRoutingNumberMax)
        .Number(IDC_ROUTING_RETRIES, &RoutingTypeValues::Retries, "Retries", 0, kRoutingNumberMax);
}

void CRoutingRecordPropertiesType::Initialise(const RoutingRecord* record)
{
    RoutingTypeValues v;
    if (record) {
        v.Mode = record->GrantAccess ? 0 : 1;
        (v.Mode == 0 ? v.RouteFilter : v.BlockFilter) = record->NumberFilter;
        v.Priority = record->Priority;
        v.Retries = record->Retries;
        v.Prefix = record->Prefix.IsEmpty() || record->Prefix == L"*" ? m_noPrefix : record->Prefix;
        if (v.Mode == 1) {
            v.Retries = 0;
            v.Prefix.Empty();
        }
    }
    Load(v);
}

void CRoutingRecordPropertiesType::Store(RoutingRecord* record) const
{
    if (!record)
        return;
    const RoutingTypeValues& v = Values();
    record->GrantAccess = v.Mode == 0 ? TRUE : FALSE;
    record->Priority = v.Priority;
    if (v.Mode == 1) {
        record->NoFurtherRetries = TRUE;
        record->Retries = 0;
        record->Prefix.Empty();
        record->NumberFilter = v.BlockFilter;
        return;
    }
    record->NoFurtherRetries = FALSE;
    CString prefix = v.Prefix;
    prefix.Trim();
    if (prefix.CompareNoCase(m_noPrefix) == 0)
        prefix.Empty();
    record->Prefix = prefix;
    record->NumberFilter = v.RouteFilter;
    record->Retries = v.Retries;
}

BOOL CRoutingRecordPropertiesType::OnInitDialog()
{
    CComboBox prefix;
    if (prefix.Attach(GetDlgItemWidget(IDC_ROUTING_PREFIX))) {
        prefix.AddString(m_noPrefix);
        prefix.Detach();
    }
    const BOOL result = CRecordPage<RoutingTypeValues>::OnInitDialog();
    ApplyEnableRule();
    return result;
}

BOOL CRoutingRecordPropertiesType::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CRecordPage<RoutingTypeValues>::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_ROUTING_ROUTE || id == IDC_ROUTING_BLOCK))
        ApplyEnableRule();
    return handled;
}

void CRoutingRecordPropertiesType::ApplyEnableRule()
{
    const bool route = IsDlgButtonChecked(IDC_ROUTING_BLOCK) == 0;
    for (int id : {IDC_ROUTING_ROUTE_FILTER, IDC_ROUTING_PRIORITY, IDC_ROUTING_RETRIES, IDC_ROUTING_PREFIX})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(route);
    if (CWnd* w = GetDlgItem(IDC_ROUTING_BLOCK_FILTER))
        w->EnableWindow(!route);
}
