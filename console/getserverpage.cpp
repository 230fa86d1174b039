#include "console/getserverpage.h"

#include "console/pbxserverids.h"
#include "platform/components/serverlistsource.h"
#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

#include <QHostInfo>
#include <algorithm>

BEGIN_MESSAGE_MAP(CGetServerPage, CPropertyPage)
ON_BN_CLICKED(IDC_THIS_COMPUTER, &CGetServerPage::OnThisComputer)
ON_BN_CLICKED(IDC_OTHER_COMPUTER, &CGetServerPage::OnOtherComputer)
ON_CBN_EDITCHANGE(IDC_SERVER_COMBO, &CGetServerPage::OnComboEditChange)
ON_CBN_SELCHANGE(IDC_SERVER_COMBO, &CGetServerPage::OnComboSelChange)
END_MESSAGE_MAP()

CGetServerPage::CGetServerPage(wchar_t* nameBuffer, int capacity)
    : CPropertyPage(IDD_GET_SERVER, 0, IDS_GET_SERVER_TITLE, IDS_GET_SERVER_SUBTITLE), m_buffer(nameBuffer),
      m_capacity(capacity)
{
}

void CGetServerPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVER_COMBO, m_combo);
    DDX_CBString(pDX, IDC_SERVER_COMBO, m_chosenName);
}

BOOL CGetServerPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CheckDlgButton(IDC_THIS_COMPUTER, BST_CHECKED);
    CheckDlgButton(IDC_OTHER_COMPUTER, BST_UNCHECKED);
    OnThisComputer();
    return TRUE;
}

void CGetServerPage::OnThisComputer()
{
    if (CWnd* combo = GetDlgItem(IDC_SERVER_COMBO)) combo->EnableWindow(FALSE);
    if (CPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_FINISH);
}

void CGetServerPage::OnOtherComputer()
{
    if (CWnd* combo = GetDlgItem(IDC_SERVER_COMBO)) combo->EnableWindow(TRUE);
    FillCombo();
    OnComboEditChange();
}

void CGetServerPage::SetButtonsByName()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(m_chosenName.IsEmpty() ? PSWIZB_DISABLEDFINISH : PSWIZB_FINISH);
}

void CGetServerPage::OnComboEditChange()
{
    UpdateData(TRUE);
    SetButtonsByName();
}

void CGetServerPage::OnComboSelChange()
{
    UpdateData(TRUE);
    const int selected = m_combo.GetCurSel();
    if (selected >= 0) m_combo.GetLBText(selected, m_chosenName);
    SetButtonsByName();
}

BOOL CGetServerPage::OnSetActive()
{
    if (IsDlgButtonChecked(IDC_OTHER_COMPUTER) == BST_CHECKED) SetButtonsByName();
    return CPropertyPage::OnSetActive();
}

BOOL CGetServerPage::OnWizardFinish()
{
    UpdateData(TRUE);
    if (IsDlgButtonChecked(IDC_OTHER_COMPUTER) == BST_CHECKED) {
        const CString name = m_chosenName.Trim();
        if (name.GetLength() < m_capacity) {
            std::copy_n(name.GetString(), name.GetLength() + 1, m_buffer);
        } else {
            m_buffer[0] = L'\0';
        }
    } else {
        // This computer: its host name, as the store directory names it.
        const std::wstring host = QHostInfo::localHostName().toStdWString();
        if (static_cast<int>(host.size()) < m_capacity) std::copy_n(host.c_str(), host.size() + 1, m_buffer);
    }
    if (m_buffer[0]) CServerListSource::AddRecent(QString::fromWCharArray(m_buffer));
    return CPropertyPage::OnWizardFinish();
}

void CGetServerPage::FillCombo()
{
    if (m_combo.GetCount() > 0) return;
    CWaitCursor wait;
    const CServerListSource source;
    for (int i = 1; i <= source.GetCount(); ++i) {
        const std::wstring name = source.GetItem(i).toStdWString();
        m_combo.AddString(name.c_str());
    }
    if (!m_chosenName.IsEmpty()) m_combo.SetWindowText(m_chosenName);
    if (m_combo.GetCount() > 0) m_combo.ShowDropDown(TRUE);
}
