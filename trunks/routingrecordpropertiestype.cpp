/*
 * Edits whether a record routes or blocks calls, together with the settings that depend on that
 * choice. Initialise spreads the record over the page values, and Store takes back the edited
 * ones, treating a change of mode as an edit of the fields that go with it. The record has one
 * number filter but the page has two controls for it, so the mode decides which one is loaded and
 * stored. The text in m_noPrefix links the combo box entry, the loading and the storing of an
 * empty prefix.
 */
#include "trunks/routingrecordpropertiestype.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/wnd.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

#include <algorithm>

CRoutingRecordPropertiesType::CRoutingRecordPropertiesType() : CRecordPage<RoutingTypeValues>(IDD_ROUTING_TYPE)
{
    // Loaded in the constructor because Initialise may need it before the dialog exists.
    m_noPrefix.LoadString(IDS_NO_PREFIX);
    m_table.Radio(IDC_ROUTING_ROUTE, &RoutingTypeValues::Mode, "Mode")
        .Field<CString>(IDC_ROUTING_ROUTE_FILTER, &RoutingTypeValues::RouteFilter, "RouteFilter", &DDX_NumberFilter,
                        [](CDataExchange* pDX, const CString& v) { DDV_MaxChars(pDX, v, kRoutingFilterMax); })
        .Field<CString>(IDC_ROUTING_BLOCK_FILTER, &RoutingTypeValues::BlockFilter, "BlockFilter", &DDX_NumberFilter,
                        [](CDataExchange* pDX, const CString& v) { DDV_MaxChars(pDX, v, kRoutingFilterMax); })
        .Field<CString>(IDC_ROUTING_PREFIX, &RoutingTypeValues::Prefix, "Prefix", &DDX_CBString,
                        [](CDataExchange* pDX, const CString& v) { DDV_MaxChars(pDX, v, kRoutingPrefixMax); })
        .Number(IDC_ROUTING_PRIORITY, &RoutingTypeValues::Priority, "Priority", 0, kRoutingNumberMax)
        .Number(IDC_ROUTING_RETRIES, &RoutingTypeValues::Retries, "Retries", 0, kRoutingNumberMax);
}

void CRoutingRecordPropertiesType::Initialise(const RoutingRecord* record)
{
    RoutingTypeValues v;
    if (record) {
        // Mode 0 routes and 1 blocks. The record's filter goes to the control of its own mode; the
        // other keeps its default.
        v.Mode = record->GrantAccess ? 0 : 1;
        (v.Mode == 0 ? v.RouteFilter : v.BlockFilter) = record->NumberFilter;
        v.Priority = record->Priority;
        v.Retries = record->Retries;
        v.Prefix = record->Prefix.IsEmpty() || record->Prefix == L"*" ? m_noPrefix : record->Prefix;
        // For a blocking record the page shows no retries and no prefix, whatever the record
        // holds.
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
    // A field left as shown keeps what the record held ("*" for no prefix, a prefix with blanks,
    // retries of a blocking record): only what was edited is taken, so an unedited save writes nothing.
    const std::vector<std::string> changed = ChangedMembers();
    // The names must match those given to m_table in the constructor, letter for letter; a
    // misspelt one would count as never edited.
    const auto edited = [&changed](const char* member) { return std::find(changed.begin(), changed.end(), member) != changed.end(); };
    const bool modeEdited = edited("Mode");
    record->GrantAccess = v.Mode == 0 ? TRUE : FALSE;
    if (edited("Priority"))
        record->Priority = v.Priority;
    // Blocking returns early, so the routing fields below stay untouched. Priority is handled
    // above and is taken in either mode.
    if (v.Mode == 1) {
        // Only a switch to blocking resets these; a record that blocked before keeps its values.
        if (modeEdited) {
            record->NoFurtherRetries = TRUE;
            record->Retries = 0;
            record->Prefix.Empty();
        }
        if (modeEdited || edited("BlockFilter"))
            record->NumberFilter = v.BlockFilter;
        return;
    }
    // After a switch to routing, the prefix, filter and retries are all taken from the page, even
    // unedited, since the record still holds those of a blocking record.
    if (modeEdited)
        record->NoFurtherRetries = FALSE;
    if (modeEdited || edited("Prefix")) {
        CString prefix = v.Prefix;
        // Trimming comes before the comparison, so the no-prefix text is recognised with blanks
        // around it, and blanks alone also end as an empty prefix.
        prefix.Trim();
        if (prefix.CompareNoCase(m_noPrefix) == 0)
            prefix.Empty();
        record->Prefix = prefix;
    }
    if (modeEdited || edited("RouteFilter"))
        record->NumberFilter = v.RouteFilter;
    if (modeEdited || edited("Retries"))
        record->Retries = v.Retries;
}

BOOL CRoutingRecordPropertiesType::OnInitDialog()
{
    CComboBox prefix;
    if (prefix.Attach(GetDlgItemWidget(IDC_ROUTING_PREFIX))) {
        // The entry is added before the base class sets up the dialog, so the list is complete
        // when the prefix is shown.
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
    // Reading the block button means that routing controls are enabled unless blocking is chosen.
    const bool route = IsDlgButtonChecked(IDC_ROUTING_BLOCK) == 0;
    for (int id : {IDC_ROUTING_ROUTE_FILTER, IDC_ROUTING_PRIORITY, IDC_ROUTING_RETRIES, IDC_ROUTING_PREFIX})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(route);
    if (CWnd* w = GetDlgItem(IDC_ROUTING_BLOCK_FILTER))
        w->EnableWindow(!route);
}
