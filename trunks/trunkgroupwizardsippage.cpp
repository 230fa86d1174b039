#include "trunks/trunkgroupwizardsippage.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardSipPage::CTrunkGroupWizardSipPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardPage(wizard, IDD_TGW_SIP, IDS_TGW_SIP_TITLE, IDS_TGW_SIP_SUB)
{
}

BOOL CTrunkGroupWizardSipPage::OnInitDialog()
{
    const BOOL result = CTrunkGroupWizardPage::OnInitDialog();
    CSpinButtonCtrl spin;
    if (spin.Attach(GetDlgItemWidget(IDC_TGW_INTERVAL_SPIN))) {
        spin.SetRange32(0, kIntervalMax);
        spin.Detach();
    }
    EnableFields();
    return result;
}

void CTrunkGroupWizardSipPage::EnableFields()
{
    const BOOL on = IsDlgButtonChecked(IDC_TGW_REGISTRAR) ? TRUE : FALSE;
    for (int id : {IDC_TGW_REGISTRAR_NAME, IDC_TGW_REGISTRAR_PORT, IDC_TGW_INTERVAL})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

DWORD CTrunkGroupWizardSipPage::Buttons()
{
    CString name;
    GetDlgItemText(IDC_TGW_REGISTRAR_NAME, name);
    name.Trim();
    return !name.IsEmpty() || !IsDlgButtonChecked(IDC_TGW_REGISTRAR) ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

BOOL CTrunkGroupWizardSipPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == IDC_TGW_REGISTRAR && HIWORD(wParam) == BN_CLICKED) {
        EnableFields();
        UpdateButtons();
    } else if (id == IDC_TGW_REGISTRAR_NAME && HIWORD(wParam) == EN_CHANGE) {
        UpdateButtons();
    }
    return result;
}

void CTrunkGroupWizardSipPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TGW_REGISTRAR, m_registrar);
    DDX_Text(pDX, IDC_TGW_REGISTRAR_NAME, m_registrarName);
    DDX_Text(pDX, IDC_TGW_REGISTRAR_PORT, m_port);
    DDV_MaxChars(pDX, m_port, kPortChars);
    DDX_Text(pDX, IDC_TGW_INTERVAL, m_interval);
    DDV_MaxChars(pDX, m_interval, kIntervalChars);
    if (!pDX->m_bSaveAndValidate || !m_registrar)
        return;
    int value = 0;
    if (CheckNumberInRange(m_port, &value, 0, kPortMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_REGISTRAR_PORT, IDS_PORT_INVALID);
    if (CheckNumberInRange(m_interval, &value, 0, kIntervalMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_INTERVAL, IDS_INTERVAL_INVALID);
}
