/*
 * Lets the user choose how a gateway trunk authenticates and enter its account. m_auth is the
 * position in the list, not the stored mode; AuthMode translates it. The user name and password
 * fields are enabled or disabled by that choice, at the start and on each change of selection.
 */
#include "trunks/trunkwizardsipgwparamspage.h"

#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"

namespace {
// Choices of the authentication list, and the SIPAuthMode each stands for.
constexpr int kChoiceNone = 1, kChoiceOwn = 2;
constexpr int kAuthNone = 0, kAuthOwn = 1, kAuthServerSetting = 2;
} // namespace

CTrunkWizardSIPGwParamsPage::CTrunkWizardSIPGwParamsPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_SIP_GW, IDS_TW_SIP_GW_TITLE, IDS_TW_SIP_GW_SUB)
{
}

// Positions and modes differ: 0 (server setting) gives 2, 1 (none) gives 0 and 2 (own account)
// gives 1. Any other position counts as the server setting.
int CTrunkWizardSIPGwParamsPage::AuthMode() const
{
    return m_auth == kChoiceNone ? kAuthNone : m_auth == kChoiceOwn ? kAuthOwn : kAuthServerSetting;
}

BOOL CTrunkWizardSIPGwParamsPage::OnInitDialog()
{
    CComboBox combo;
    if (combo.Attach(GetDlgItemWidget(IDC_TW_GW_AUTH))) {
        // The order must match the kChoice constants. The list is filled before the base call,
        // whose exchange selects the entry at m_auth.
        for (UINT id : {IDS_AUTH_SERVER, IDS_AUTH_NONE, IDS_AUTH_ON})
            combo.AddString(LoadText(id).GetString());
        combo.SetCurSel(0);
        combo.Detach();
    }
    const BOOL result = CTrunkWizardPage::OnInitDialog();
    EnableAccount();
    return result;
}

void CTrunkWizardSIPGwParamsPage::EnableAccount()
{
    for (int id : {IDC_TW_GW_USER_NAME, IDC_TW_GW_PASSWORD})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_auth != kChoiceNone);
}

BOOL CTrunkWizardSIPGwParamsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkWizardPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_TW_GW_AUTH && HIWORD(wParam) == CBN_SELCHANGE) {
        // Brings the new selection into m_auth, which EnableAccount goes by.
        UpdateData(TRUE);
        EnableAccount();
    }
    return result;
}

void CTrunkWizardSIPGwParamsPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_TW_GW_AUTH, m_auth);
    DDX_Text(pDX, IDC_TW_GW_USER_ID, m_userId);
    DDX_Text(pDX, IDC_TW_GW_USER_NAME, m_userName);
    DDX_Text(pDX, IDC_TW_GW_PASSWORD, m_password);
}
