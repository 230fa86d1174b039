/*
 * Lets the administrator switch least-cost routing on, tick the usable rates and choose an own
 * provider. Callers supply the settings with LoadConfig and the rates with AddEntry; OnInitDialog
 * then fills the check list and the combo, storing with each rate's row its index into m_entries.
 * A save exchange writes the ticks back to m_entries and the provider to m_values, after which
 * GetEnabledEntryIds reports the chosen ids.
 */
#include "server/pbxserverlcrdialog.h"

#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/static.h"
#include "server/serverids.h"

#include <algorithm>

namespace {
CString Cut(const wchar_t* text, int chars)
{
    return text ? CString(text).Left(chars) : CString();
}
} // namespace

BEGIN_MESSAGE_MAP(CPBXServerLCRDialog, CServerSettingsPage)
ON_BN_CLICKED(IDC_LCR_ENABLED, &CPBXServerLCRDialog::OnMasterClicked)
ON_LBN_SELCHANGE(IDC_LCR_RATES, &CPBXServerLCRDialog::OnSelectRate)
ON_CLBN_CHKCHANGE(IDC_LCR_RATES, &CPBXServerLCRDialog::OnCheckRate)
END_MESSAGE_MAP()

CPBXServerLCRDialog::CPBXServerLCRDialog() : CServerSettingsPage(IDD_SERVER_LCR)
{
    using R = ServerSettingsRecord;
    m_table.Check(IDC_LCR_ENABLED, &R::LCREnabled, "LCREnabled")
        .Carried(&R::OwnProviderRateText, "OwnProviderRateText")
        .Carried(&R::LCROwnProviderRateId, "LCROwnProviderRateId");
}
CPBXServerLCRDialog::~CPBXServerLCRDialog() = default;

void CPBXServerLCRDialog::LoadConfig(const ServerSettingsRecord* record, const CString& lcrDataText)
{
    m_strDataText = lcrDataText;
    CServerSettingsPage::LoadConfig(record, nullptr);
}

// Rates have to be added before OnInitDialog, the one place that fills the lists. A later one
// would make the row count differ from m_entries, and the save exchange would then take over
// nothing from the lists.
void CPBXServerLCRDialog::AddEntry(const LCRRateRecord* rate)
{
    if (!rate) return;
    Entry e;
    e.id = static_cast<int>(rate->ID);
    e.name = Cut(rate->Name, kNameChars);
    e.enabled = rate->Enabled != FALSE;
    e.registrationRequired = rate->RegistrationRequired != FALSE;
    e.dialCode = Cut(rate->DialCode, kDialCodeChars);
    e.mobile = rate->Mobile != FALSE;
    e.fax = rate->Fax != FALSE;
    e.foreignCountries = rate->ForeignCountries != FALSE;
    m_entries.push_back(std::move(e));
}

void CPBXServerLCRDialog::GetEnabledEntryIds(unsigned* count, int** ids) const
{
    // With a null pointer nothing is allocated or written. Otherwise count tells how many leading
    // slots are filled: entries 3, 7 and 9 with 7 unticked give 3, 9 and a count of 2.
    if (!count || !ids) return;
    *ids = new int[m_entries.size() + 1];
    unsigned n = 0;
    for (const Entry& e : m_entries)
        if (e.enabled) (*ids)[n++] = e.id;
    *count = n;
}

int CPBXServerLCRDialog::OwnProviderId() const
{
    // Text that is no number gives 0, which OnInitDialog treats as no own provider because it
    // looks for ids above 0.
    bool ok = false;
    const int id = m_values.LCROwnProviderRateId.q().trimmed().toInt(&ok);
    return ok ? id : 0;
}

BOOL CPBXServerLCRDialog::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    m_ctlRates.SetBuddyCheckBox(IDC_LCR_BUDDY);
    m_ctlBuddy.SetBuddyList(&m_ctlRates);
    m_ctlOwnProvider.ResetContent();
    m_ctlOwnProvider.AddString(LoadText(IDS_LCR_NO_OWN_PROVIDER).GetString());
    // This entry must stay first: DoDataExchange reads selection 0, or none, as no own provider,
    // so its -1 is not used as an index.
    m_ctlOwnProvider.SetItemData(0, static_cast<DWORD_PTR>(-1));
    m_ctlOwnProvider.SetCurSel(0);
    const int ownId = OwnProviderId();
    int ownRow = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const int row = m_ctlRates.AddString(e.name.GetString());
        m_ctlRates.SetCheck(row, e.enabled ? BST_CHECKED : BST_UNCHECKED);
        // Item data links the row to its entry, so the lookup holds even if a list orders its rows
        // differently from m_entries.
        m_ctlRates.SetItemData(row, i);
        const int item = m_ctlOwnProvider.AddString(e.name.GetString());
        m_ctlOwnProvider.SetItemData(item, i);
        if (ownId > 0 && e.id == ownId) {
            m_ctlOwnProvider.SetCurSel(item);
            ownRow = row;
        }
    }
    for (int id : {IDC_LCR_MOBILE, IDC_LCR_FOREIGN, IDC_LCR_FAX})
        if (auto* icon = static_cast<CStatic*>(GetDlgItem(id))) icon->SetIcon(LoadResourceIcon(IDI_LCR_FLAG_UNKNOWN));
    if (!m_entries.empty()) {
        m_ctlRates.SetCurSel(ownRow >= 0 ? ownRow : 0);
        if (ownRow >= 0 && !m_ctlRates.IsEnabled(ownRow)) m_ctlRates.SetFocus();
        ShowDetails();
    }
    if (!m_strDataText.IsEmpty()) ShowInformationIcon(this, IDC_LCR_ICON);
    return result;
}

void CPBXServerLCRDialog::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LCR_RATES, m_ctlRates);
    DDX_Control(pDX, IDC_LCR_BUDDY, m_ctlBuddy);
    DDX_Control(pDX, IDC_LCR_OWN_PROVIDER, m_ctlOwnProvider);
    DDX_Text(pDX, IDC_LCR_DIAL_CODE, m_strDialCode);
    DDX_Text(pDX, IDC_LCR_REGISTRATION, m_strRegistration);
    DDX_Text(pDX, IDC_LCR_DATA_VERSION, m_strDataText);
    if (!pDX->m_bSaveAndValidate || m_ctlRates.GetCount() != static_cast<int>(m_entries.size())) return;
    // The page was visited: its ticks and its own provider are taken over.
    for (int row = 0; row < m_ctlRates.GetCount(); ++row)
        m_entries[m_ctlRates.GetItemData(row)].enabled = m_ctlRates.GetCheck(row) == BST_CHECKED;
    const int at = m_ctlOwnProvider.GetCurSel();
    if (at <= 0) {
        m_values.LCROwnProviderRateId.Empty();
        m_values.OwnProviderRateText.Empty();
        return;
    }
    const Entry& own = m_entries[m_ctlOwnProvider.GetItemData(at)];
    // Id 12 with dial code 01099 and name Fast is stored as "12" and "01099 - Fast".
    m_values.LCROwnProviderRateId.Format(L"%d", own.id);
    m_values.OwnProviderRateText = own.dialCode + L" - " + own.name;
}

BOOL CPBXServerLCRDialog::OnSetActive()
{
    // Without rates there is nothing to route by, so the switch is forced off in the held values
    // too.
    if (m_entries.empty()) m_values.LCREnabled = FALSE;
    // ApplyMaster reads the check box rather than m_values, so the box has to be set first.
    CheckDlgButton(IDC_LCR_ENABLED, m_values.LCREnabled ? BST_CHECKED : BST_UNCHECKED);
    ApplyMaster();
    return CServerSettingsPage::OnSetActive();
}

void CPBXServerLCRDialog::OnMasterClicked()
{
    ApplyMaster();
}

// The master switch enables or disables the rows; their ticks stay.
void CPBXServerLCRDialog::ApplyMaster()
{
    const BOOL on = IsDlgButtonChecked(IDC_LCR_ENABLED) == BST_CHECKED ? TRUE : FALSE;
    for (int row = 0; row < m_ctlRates.GetCount(); ++row) m_ctlRates.Enable(row, on);
    if (on) ShowDetails();
}

void CPBXServerLCRDialog::OnSelectRate()
{
    ShowDetails();
}

void CPBXServerLCRDialog::OnCheckRate()
{
    // The tick stays in the control; m_entries follows at the next save exchange.
    SetModified(TRUE);
}

void CPBXServerLCRDialog::ShowDetails()
{
    const int row = m_ctlRates.GetCurSel();
    // With no selection GetCurSel is negative, and there is no item data to use as an index.
    if (row < 0 || row >= m_ctlRates.GetCount()) return;
    const Entry& e = m_entries[m_ctlRates.GetItemData(row)];
    m_strRegistration = LoadText(e.registrationRequired ? IDS_LCR_REGISTRATION_REQUIRED : IDS_LCR_NO_REGISTRATION);
    const std::pair<int, bool> flags[] = {{IDC_LCR_MOBILE, e.mobile}, {IDC_LCR_FOREIGN, e.foreignCountries}, {IDC_LCR_FAX, e.fax}};
    for (const auto& [id, set] : flags)
        if (auto* icon = static_cast<CStatic*>(GetDlgItem(id)))
            icon->SetIcon(LoadResourceIcon(set ? IDI_LCR_FLAG_SET : IDI_LCR_FLAG_CLEAR));
    m_strDialCode = e.dialCode;
    SetDlgItemText(IDC_LCR_DIAL_CODE, m_strDialCode.GetString());
    SetDlgItemText(IDC_LCR_REGISTRATION, m_strRegistration.GetString());
}
