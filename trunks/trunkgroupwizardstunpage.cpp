#include "trunks/trunkgroupwizardstunpage.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardStunPage::CTrunkGroupWizardStunPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardPage(wizard, IDD_TGW_STUN, IDS_TGW_STUN_TITLE, IDS_TGW_STUN_SUB)
{
}

BOOL CTrunkGroupWizardStunPage::OnInitDialog()
{
    const BOOL result = CTrunkGroupWizardPage::OnInitDialog();
    EnableFields();
    return result;
}

void CTrunkGroupWizardStunPage::EnableFields()
{
    const BOOL on = IsDlgButtonChecked(IDC_TGW_STUN) ? TRUE : FALSE;
    for (int id : {IDC_TGW_STUN_SERVER, IDC_TGW_STUN_PORT})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

DWORD CTrunkGroupWizardStunPage::Buttons()
{
    CString server;
    GetDlgItemText(IDC_TGW_STUN_SERVER, server);
    server.Trim();
    return !server.IsEmpty() || !IsDlgButtonChecked(IDC_TGW_STUN) ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

BOOL CTrunkGroupWizardStunPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == IDC_TGW_STUN && HIWORD(wParam) == BN_CLICKED) {
        EnableFields();
        UpdateButtons();
    } else if (id == IDC_TGW_STUN_SERVER && HIWORD(wParam) == EN_CHANGE) {
        UpdateButtons();
    }
    return result;
}

void CTrunkGroupWizardStunPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TGW_STUN, m_stun);
    DDX_Text(pDX, IDC_TGW_STUN_SERVER, m_server);
    DDX_Text(pDX, IDC_TGW_STUN_PORT, m_port);
    DDV_MaxChars(pDX, m_port, kPortChars);
    int value = 0;
    if (pDX->m_bSaveAndValidate && m_stun && CheckNumberInRange(m_port, &value, 0, kPortMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_STUN_PORT, IDS_PORT_INVALID);
}
